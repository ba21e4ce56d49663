// Drawing checked in real frames: a small offscreen GL window, pixels read
// back and compared with tolerances.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/AtomicFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/GLTestScene.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenshotCapture.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UIDrawList.h"

namespace engine::test {
namespace {

using ScreenshotTest = GLTestScene;

// Projects with the camera's current matrices, so call it after the camera is fully set up. With
// 96 rows, a screen height of 30 becomes row 66. Depth passes through unchanged in z.
Vector3 ScreenPixel(Camera* camera, const Vector3& world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    // Screen points count from the bottom; images from the top.
    return {s.x, static_cast<float>(GLTestScene::kHeight) - s.y, s.z};
}

// Reads the pixel that a world point projects to, cutting the fraction off. It makes no depth
// test: the colour is whatever ended up in front there, so a point on a hidden surface reads its
// cover. The point has to project inside the image, and the camera must still hold the matrices
// the frame was drawn with.
Color32 AtWorld(const Image& image, Camera* camera, const Vector3& world) {
    Vector3 p = ScreenPixel(camera, world);
    return GLTestScene::At(image, static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST_F(ScreenshotTest, LitCubeCastsItsShadowOnTheGround) {
    Camera* camera = MakeCamera({0, 3, -5}, {0, 0.3f, 0});
    // Pitch 50° and yaw 150° give a light direction of about (0.32, -0.77, -0.56). A point one
    // unit up therefore throws its shadow 0.42 to the right and 0.73 towards the camera. The
    // cube's top is at y = 1, so its shadow centres near (0.42, 0, -0.73), and that is where the
    // shadow sample is taken.
    MakeSun({50, 150, 0}, true);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero);
    MakeMesh("Cube", Mesh::CreateCube(), "Standard", Color::red, {0, 0.5f, 0});
    Image frame = Frame();

    // The sun shines at 50° down: lit white ground is ambient 0.2 + cos(40°).
    Color32 litGround = AtWorld(frame, camera, {-2.5f, 0, -1.5f});
    // (0.2 + 0.766) × 255 is about 246. The tolerance leaves room for rounding and filtering.
    EXPECT_TRUE(Near(litGround, {246, 246, 246}, 12));
    // The top of the cube is lit red, nothing else.
    Color32 top = AtWorld(frame, camera, {0, 1.0f, 0});
    EXPECT_TRUE(Near(top, {246, 0, 0}, 14));
    // Its shadow falls in front of it, towards the camera: only ambient light.
    Color32 shadow = AtWorld(frame, camera, {0.4f, 0, -0.85f});
    // Ambient alone: 0.2 × 255 = 51, on all three channels because the ground is white.
    EXPECT_TRUE(Near(shadow, {51, 51, 51}, 16));
    // The face turned away from the sun gets ambient only.
    Color32 front = AtWorld(frame, camera, {0, 0.5f, -0.5f});
    EXPECT_TRUE(Near(front, {51, 0, 0}, 12));
}

// Same scene and same ground point as the shadow check above, with the sun's shadows off. Reading
// 246 here instead of 51 shows that the dark pixel there comes from the shadow and not from the
// shading of the ground.
TEST_F(ScreenshotTest, WithoutShadowsTheSameGroundIsLit) {
    Camera* camera = MakeCamera({0, 3, -5}, {0, 0.3f, 0});
    MakeSun({50, 150, 0}, false);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero);
    MakeMesh("Cube", Mesh::CreateCube(), "Standard", Color::red, {0, 0.5f, 0});
    Image frame = Frame();
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.4f, 0, -0.85f}), {246, 246, 246}, 12));
}

TEST_F(ScreenshotTest, TransparentMaterialsBlendOverOpaqueBackToFront) {
    // There is no sun in this scene, so full white ambient is what makes the diffuse materials
    // show their plain colours, leaving the blend as the one thing that changes them.
    RenderSettings::ambientLight = Color::white;
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    // Made first, drawn last: transparent goes after opaque, far before near.
    MakeMesh("Near", Mesh::CreateQuad(), "Transparent/Diffuse", {1, 0, 0, 0.5f}, {0, 0, 1});
    MakeMesh("Far", Mesh::CreateQuad(), "Transparent/Diffuse", {0, 1, 0, 0.5f}, {0.4f, 0, 1.5f});
    MakeMesh("Wall", Mesh::CreateQuad(), "Unlit/Color", Color::blue, {0, 0, 2}, {8, 8, 1});
    MakeMesh("Hidden", Mesh::CreateQuad(), "Transparent/Diffuse", {1, 1, 1, 0.9f}, {-0.6f, 0, 3});
    Image frame = Frame();
    // Red over (green over blue).
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.2f, 0, 1}), {128, 64, 64}, 8));
    // Red over blue, where the green one does not reach.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-0.4f, 0, 1}), {128, 0, 128}, 8));
    // Green over blue.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.8f, 0, 1.5f}), {0, 128, 128}, 8));
    // Behind the opaque wall nothing shows through.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-1.2f, 0, 2}), {0, 0, 255}, 4));
}

TEST_F(ScreenshotTest, CameraDrawsOnlyItsLayers) {
    const int miniMap = LayerMask::NameToLayer("MiniMap");
    // A negative layer would make the shifts below undefined, so the test stops here if the name
    // is not known.
    ASSERT_GE(miniMap, 0);
    Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Clears a single bit: the main camera keeps all its other layers and loses the map's.
    main->cullingMask &= ~(1u << miniMap);
    Camera* map = MakeCamera({-1.5f, 0, -5}, {-1.5f, 0, 0}, Color::green);
    // The higher depth puts the map after the main camera, so its clear and its marker land on top
    // in the right half of the frame.
    map->depth = 1;
    map->rect = Rect(0.5f, 0, 0.5f, 1);
    map->cullingMask = 1u << miniMap;
    RenderSettings::ambientLight = Color::white;
    MakeMesh("Road", Mesh::CreateCube(), "Unlit/Color", Color::red, {-1.5f, 0, 0});
    // The marker sits inside the road cube: its front face is at z = -0.2, behind the road's at
    // -0.5. The map can show blue there only if its camera leaves the road out.
    MeshRenderer* marker = MakeMesh("Marker", Mesh::CreateCube(), "Unlit/Color", Color::blue,
                                    {-1.5f, 0, 0.2f}, {0.8f, 0.8f, 0.8f});
    marker->gameObject()->SetLayer(miniMap);
    Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 39, 48), {255, 0, 0}, 4));
    EXPECT_TRUE(Near(At(frame, 96, 48), {0, 0, 255}, 4));
    EXPECT_TRUE(Near(At(frame, 20, 10), {0, 0, 0}, 4));
    EXPECT_TRUE(Near(At(frame, 120, 10), {0, 255, 0}, 4));
    // Single samples could miss a stray edge, so the whole frame is searched. x = 64 is where the
    // map's half begins, and neither camera's colour may turn up on the other's side.
    int blueLeft = 0, redRight = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 c = At(frame, x, y);
            if (x < 64 && c.b > 128 && c.r < 64) ++blueLeft;
            if (x >= 64 && c.r > 128 && c.b < 64) ++redRight;
        }
    EXPECT_EQ(blueLeft, 0);
    EXPECT_EQ(redRight, 0);
}

TEST_F(ScreenshotTest, RenderTextureShownOnAQuad) {
    const int hidden = LayerMask::NameToLayer("Ghost");
    ASSERT_GE(hidden, 0);
    auto target = std::make_shared<RenderTexture>(64, 64, 16);
    // The filmed cube stands 100 units away and on a layer of its own, so neither camera has the
    // other's object in its picture.
    Camera* offscreen = MakeCamera({100, 0, -3}, {100, 0, 0}, Color::magenta);
    offscreen->targetTexture = AssetRef<RenderTexture>(target);
    offscreen->cullingMask = 1u << hidden;
    offscreen->depth = 5;  // still drawn before the screen camera
    MeshRenderer* cube =
        MakeMesh("Cube", Mesh::CreateCube(), "Unlit/Color", Color::yellow, {100, 0, 0});
    cube->gameObject()->SetLayer(hidden);

    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0}, Color::black);
    camera->cullingMask &= ~(1u << hidden);
    MeshRenderer* screen = MakeMesh("Screen", Mesh::CreateQuad(), "Unlit/Texture", Color::white,
                                    Vector3::zero, {1.5f, 1.5f, 1});
    // The material is given a plain pointer. The local shared pointer keeps the texture alive
    // until the frame has been drawn and its pixels read back.
    screen->sharedMaterial()->SetMainTexture(target.get());
    Image frame = Frame();

    Color32 yellow(Color::yellow);
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0, 0, 0}), yellow, 6));
    // The quad reaches 0.75 from its centre, so 0.68 is close to its corner, at about 95 % of the
    // texture's width and height. The cube does not extend that far, so the offscreen camera's
    // magenta background shows. The next sample, at 1.2, is past the quad altogether.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.68f, 0.68f, 0}), {255, 0, 255}, 6));
    EXPECT_TRUE(Near(AtWorld(frame, camera, {1.2f, 0, 0}), {0, 0, 0}, 4));
    // The image keeps its orientation: the texture's top shows at the quad's top.
    Image pixels;
    // Reads the offscreen texture directly, so a failure can be told apart: wrong here means it
    // was drawn wrongly, right here but wrong on the quad means it was shown wrongly.
    ASSERT_TRUE(target->ReadPixels(pixels));
    EXPECT_EQ(pixels.width, 64);
    EXPECT_TRUE(Near(At(pixels, 32, 32), yellow, 6));
    EXPECT_TRUE(Near(At(pixels, 2, 2), {255, 0, 255}, 6));
}

TEST_F(ScreenshotTest, TextureRowsKeepTheirPlace) {
    // A texture whose top half is red and bottom half green shows that way up
    // on a quad, and a UI image too.
    auto texture = std::make_shared<Texture2D>(4, 4);
    // Row 0 is the top of the texture: rows 0 and 1 become red, rows 2 and 3 green.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, y < 2 ? Color::red : Color::green);
    texture->Apply();
    // Point filtering keeps red and green from mixing where the two halves meet.
    texture->filterMode = FilterMode::Point;
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    MeshRenderer* quad =
        MakeMesh("Quad", Mesh::CreateQuad(), "Unlit/Texture", Color::white, {-0.6f, 0, 0});
    quad->sharedMaterial()->SetMainTexture(std::static_pointer_cast<Texture>(texture));
    // The drawer is called while the frame is being drawn, not here. What it captures by
    // reference, the texture above all, must still be alive when Frame() runs.
    graphics->AddOverlayDrawer([&](UIDrawList& list) {
        float x0 = 90, y0 = 30, x1 = 120, y1 = 60;
        list.vertices = {{{x0, y0}, {0, 0}, Color::white},
                         {{x1, y0}, {1, 0}, Color::white},
                         {{x1, y1}, {1, 1}, Color::white},
                         {{x0, y1}, {0, 1}, Color::white}};
        list.indices = {0, 1, 2, 0, 2, 3};
        // One command covering indices 0 to 5, the two triangles of the quad, with no clip
        // rectangle.
        list.commands = {{&texture->image, false, 0, 6, false, {}}};
    });
    Image frame = Frame();
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-0.6f, 0.3f, 0}), {255, 0, 0}, 4));
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-0.6f, -0.3f, 0}), {0, 255, 0}, 4));
    // The image spans rows 30 to 60. Row 35 lies a sixth of the way down, in texture row 0 (red);
    // row 55 lies five sixths down, in texture row 3 (green). UI positions count from the top, as
    // the image read back does.
    EXPECT_TRUE(Near(At(frame, 105, 35), {255, 0, 0}, 4));
    EXPECT_TRUE(Near(At(frame, 105, 55), {0, 255, 0}, 4));
}

TEST_F(ScreenshotTest, UIDrawsOverTheCamerasWithColourBlendAndClip) {
    MakeCamera({0, 0, -2}, {0, 0, 0}, Color::blue);
    Image font;
    font.Resize(2, 1);
    // Just the alpha channel is set, because a command flagged as text takes its coverage from
    // alpha and its colour from the vertices.
    font.pixel(0, 0)[3] = 255;  // covered
    font.pixel(1, 0)[3] = 0;    // not covered
    graphics->AddOverlayDrawer([&](UIDrawList& list) {
        // The list has to arrive with the screen size already filled in, since drawers lay out
        // their vertices by it.
        EXPECT_EQ(list.screenWidth, kWidth);
        EXPECT_EQ(list.screenHeight, kHeight);
        // Appends four corners and two triangles. Indices count from the start of the shared
        // vertex array, so each quad adds its own base: the third one has base 8 and uses 8, 9,
        // 10, 8, 10, 11. Its indices start at 12, because every quad adds six; the commands below
        // rely on that and on the order of these calls.
        auto quad = [&](float x0, float y0, float x1, float y1, Color c, Vector2 uv0, Vector2 uv1) {
            std::uint32_t b = static_cast<std::uint32_t>(list.vertices.size());
            list.vertices.push_back({{x0, y0}, {uv0.x, uv0.y}, c});
            list.vertices.push_back({{x1, y0}, {uv1.x, uv0.y}, c});
            list.vertices.push_back({{x1, y1}, {uv1.x, uv1.y}, c});
            list.vertices.push_back({{x0, y1}, {uv0.x, uv1.y}, c});
            list.indices.insert(list.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        };
        quad(0, 0, 40, 40, Color::red, {0, 0}, {1, 1});
        quad(50, 0, 90, 40, {1, 1, 1, 0.5f}, {0, 0}, {1, 1});
        quad(0, 50, 128, 96, Color::green, {0, 0}, {1, 1});
        // Both corners carry the same texture coordinate, so the whole quad samples one texel. The
        // font is two pixels wide: 0.25 is the centre of the covered one, and 0.75 in the next
        // quad is the centre of the empty one.
        quad(100, 0, 120, 20, Color::yellow, {0.25f, 0.5f}, {0.25f, 0.5f});
        quad(100, 25, 120, 45, Color::yellow, {0.75f, 0.5f}, {0.75f, 0.5f});
        list.commands.push_back({nullptr, false, 0, 6, false, {}});
        list.commands.push_back({nullptr, false, 6, 6, false, {}});
        // Only x 0..64 of the green bar survives its clip rectangle.
        list.commands.push_back({nullptr, false, 12, 6, true, Rect(0, 50, 64, 46)});
        list.commands.push_back({&font, true, 18, 6, false, {}});
        list.commands.push_back({&font, true, 24, 6, false, {}});
    });
    Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 20, 20), {255, 0, 0}, 2));
    // White at half strength over blue: red and green rise to 128 while blue stays at 255.
    EXPECT_TRUE(Near(At(frame, 70, 20), {128, 128, 255}, 4));
    EXPECT_TRUE(Near(At(frame, 30, 70), {0, 255, 0}, 2));
    // Inside the green bar, which runs to x = 128, but past the clip edge at 64, so the camera's
    // blue is still there.
    EXPECT_TRUE(Near(At(frame, 100, 70), {0, 0, 255}, 2));
    Color32 yellow(Color::yellow);
    EXPECT_TRUE(Near(At(frame, 110, 10), yellow, 3));
    // The empty texel gives no coverage, so the yellow of the vertices leaves no trace on the
    // blue.
    EXPECT_TRUE(Near(At(frame, 110, 35), {0, 0, 255}, 3));
}

TEST_F(ScreenshotTest, ChangedDynamicMeshIsUploadedAgainBeforeItsNextDraw) {
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    auto mesh = Mesh::CreateQuad();
    mesh->MarkDynamic();
    // One colour for each of the quad's four vertices. The same mesh object is changed between
    // frames from here on, so a stale copy on the GPU would show up as the earlier colour.
    mesh->SetColors32(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    MakeMesh("Marks", mesh, "Transparent/VertexColorAlpha", Color::white, Vector3::zero);
    EXPECT_TRUE(Near(AtWorld(Frame(), camera, Vector3::zero), {255, 0, 0}, 2));
    mesh->SetColors32(std::vector<Color32>(4, Color32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(AtWorld(Frame(), camera, Vector3::zero), {0, 255, 0}, 2));
    // Grown past its buffer: a second quad to the right, half transparent.
    std::vector<Vector3> v = mesh->vertices();
    // Copies the four corners 0.6 to the right. The new quad spans x from 0.1 to 1.1 and the first
    // from -0.5 to 0.5, so the samples at -0.3 and 0.9 each hit one quad alone.
    for (int i = 0; i < 4; ++i)
        v.push_back(mesh->vertices()[static_cast<size_t>(i)] + Vector3(0.6f, 0, 0));
    std::vector<Color32> c(4, Color32(0, 255, 0, 255));
    c.insert(c.end(), 4, Color32(0, 0, 255, 128));
    std::vector<int> tri = mesh->triangles();
    // The second quad repeats the first one's triangles with each index raised by 4, because its
    // corners follow as vertices 4 to 7.
    for (int i = 0; i < 6; ++i)
        tri.push_back(tri[static_cast<size_t>(i)] + 4);
    // Vertices go in first, so that indices 4 to 7 refer to existing ones when the triangles are
    // set.
    mesh->SetVertices(v);
    mesh->SetColors32(c);
    ASSERT_TRUE(mesh->SetTriangles(tri));
    // The old bounds end at x = 0.5 and would leave the added quad outside the box that visibility
    // is judged by.
    mesh->RecalculateBounds();
    Image grown = Frame();
    EXPECT_TRUE(Near(AtWorld(grown, camera, {-0.3f, 0, 0}), {0, 255, 0}, 2));
    // Blue at alpha 128 over the black background gives 128.
    EXPECT_TRUE(Near(AtWorld(grown, camera, {0.9f, 0, 0}), {0, 0, 128}, 3));
    // Vertices cut below what the triangles use: not drawn, said once.
    world->log().Clear();
    // One vertex is left while the triangles still name up to 7. Drawing them would read past the
    // buffer, so the mesh has to be left out of the frame.
    mesh->SetVertices({{0, 0, 0}});
    Image cut = Frame();
    EXPECT_TRUE(Near(AtWorld(cut, camera, {-0.3f, 0, 0}), {0, 0, 0}, 2));
    EXPECT_EQ(world->log().Count(LogLevel::Error), 1u);
}

TEST_F(ScreenshotTest, AssetsDrawnByAnEarlierDeviceAreDrawnAgainByTheNext) {
    // A mesh and a texture outlive the window they were first drawn in (as
    // shared assets do); the next device makes its own copies, and the old
    // copies free nothing in the new context.
    auto mesh = Mesh::CreateQuad();
    auto texture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(x, y, Color::green);
    texture->Apply();
    texture->filterMode = FilterMode::Point;
    // Builds a new camera and quad on each call, because those go away with the scene, while the
    // mesh and the texture are captured and shared by both calls.
    auto draw = [&] {
        Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
        MeshRenderer* quad = MakeMesh("Quad", mesh, "Unlit/Texture", Color::white, Vector3::zero);
        quad->sharedMaterial()->SetMainTexture(std::static_pointer_cast<Texture>(texture));
        return AtWorld(Frame(), camera, Vector3::zero);
    };
    EXPECT_TRUE(Near(draw(), {0, 255, 0}, 4));
    // Calling the fixture's own steps by hand swaps in a new window and world in the middle of the
    // test. Pointers into the first scene are dead after this. The framework's own teardown later
    // deals with the second scene.
    TearDown();
    SetUp();
    // A failure inside a SetUp() called by hand does not end the test, so the device is checked
    // before it is used.
    ASSERT_NE(graphics, nullptr);
    EXPECT_TRUE(Near(draw(), {0, 255, 0}, 4));
    // Draws once more with what the last draw() left in the scene. Its camera was local to the
    // lambda, so it is found again through Camera::main().
    EXPECT_TRUE(Near(AtWorld(Frame(), Camera::main(), Vector3::zero), {0, 255, 0}, 4));
}

TEST_F(ScreenshotTest, AUIListWithIndicesPastItsVerticesIsNotDrawn) {
    MakeCamera({0, 0, -2}, {0, 0, 0}, Color::blue);
    graphics->AddOverlayDrawer([&](UIDrawList& list) {
        list.vertices = {{{0, 0}, {0, 0}, Color::red},
                         {{128, 0}, {0, 0}, Color::red},
                         {{0, 96}, {0, 0}, Color::red}};
        // The first triangle is valid and covers pixel (10, 10); the second names vertex 7 of
        // three. That pixel staying blue shows that the list is refused as a whole, not triangle
        // by triangle.
        list.indices = {0, 1, 2, 0, 2, 7};
        list.commands = {{nullptr, false, 0, 6, false, {}}};
    });
    world->log().Clear();
    Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 10, 10), {0, 0, 255}, 2));
    // The drawer stays registered and hands over the same bad list again, yet the message must
    // still have been logged just once.
    Frame();
    EXPECT_EQ(world->log().Count("A UI draw list refers to vertices it does not have; not drawn"),
              1u);
}

TEST_F(ScreenshotTest, SkyboxGradientFillsTheBackground) {
    // Looking level puts the horizon in the middle of the image, at row 48, with sky above and
    // ground below.
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 10});
    camera->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(Shader::Find("Skybox/Gradient"));
    sky->SetColor("_SkyColor", {0, 0, 1, 1});
    sky->SetColor("_HorizonColor", {1, 1, 1, 1});
    sky->SetColor("_GroundColor", {0, 1, 0, 1});
    RenderSettings::skybox = sky;
    Image frame = Frame();
    Color32 up = At(frame, 64, 2), down = At(frame, 64, 93), middle = At(frame, 64, 48);
    // The frame's edges need not reach the pure sky or ground colour, so margins are compared
    // instead of exact values. Of the three colours only the horizon's contains red, so red must
    // fall away both upwards and downwards.
    EXPECT_GT(up.b, up.r + 40);
    EXPECT_GT(down.g, down.r + 40);
    // The horizon is white, between the two.
    EXPECT_GT(middle.r, up.r + 80);
    EXPECT_GT(middle.r, down.r + 80);
}

TEST_F(ScreenshotTest, ProjectorLightsTheGroundInsideItsFrustum) {
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
    Camera* camera = MakeCamera({0, 4, -4}, {0, 0, 0});
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero);
    GameObject* go = world->Create("BrakeLight");
    go->transform()->SetPosition({0, 2, 0});
    // Pitched 90° the projector looks straight down from 2 m. Its 30° view reaches 2 × tan(15°),
    // about 0.54 m, to each side on the ground, so the origin is lit and x = 2 is well outside.
    go->transform()->SetEulerAngles({90, 0, 0});
    auto* projector = go->AddComponent<Projector>();
    projector->fieldOfView = 30;
    auto glow = std::make_shared<Material>(Shader::Find("Projector/Light"));
    glow->SetColor(Color::red);
    projector->material = AssetRef<Material>(glow);
    Image frame = Frame();
    Color32 inside = AtWorld(frame, camera, {0, 0, 0});
    Color32 outside = AtWorld(frame, camera, {2, 0, 0});
    EXPECT_TRUE(Near(outside, {51, 51, 51}, 6));
    // Red rises far above the ambient 51, while green stays near it because the glow is pure red.
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g, 70);
}

TEST_F(ScreenshotTest, ParticlesEmittedOnDemandAreDrawn) {
    Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    GameObject* go = world->Create("Nitro");
    auto* particles = go->AddComponent<ParticleSystem>();
    // With emission off, no speed and a long life, the particles are exactly the five from Emit()
    // and stay at the origin. At size 2 they reach from -1 to 1, so the sample at (2.5, 1.5) must
    // stay black.
    particles->enableEmission = false;
    particles->startSpeed = 0;
    particles->startSize = 2;
    particles->startLifetime = 10;
    particles->Emit(5);
    Image frame = Frame();
    EXPECT_EQ(particles->particleCount(), 5);
    Color32 centre = AtWorld(frame, camera, Vector3::zero);
    EXPECT_GT(centre.r, 100);
    EXPECT_TRUE(Near(AtWorld(frame, camera, {2.5f, 1.5f, 0}), {0, 0, 0}, 2));
}

// Every particle material the bikes ship with draws a soft, round puff no
// larger than the particle's size in metres: the quad's corners stay clear.
TEST_F(ScreenshotTest, ShippedParticlesAreSoftRoundPuffsOfTheirSize) {
    Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    for (const char* name : {"BikeSkidSmoke", "BikeSkidDust", "BikeNitroFlame", "TyreSmoke"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto material = Assets::Load<Material>(name, &error);
        ASSERT_TRUE(material) << error;
        GameObject* go = world->Create(name);
        auto* particles = go->AddComponent<ParticleSystem>();
        particles->SetSharedMaterial(material);
        particles->enableEmission = false;
        particles->startSpeed = 0;
        particles->startSize = 2;  // m: a quad from -1 to 1 around the origin
        particles->startLifetime = 10;
        particles->startColor = Color::white;
        particles->Emit(1);
        Image frame = Frame();
        Color32 centre = AtWorld(frame, camera, Vector3::zero);
        // The materials may be tinted differently, so the strongest channel decides whether the
        // puff is visible.
        EXPECT_GT(std::max({centre.r, centre.g, centre.b}), 40);
        // Inside the quad's corners, and just beyond its edge: the background.
        for (Vector3 p : {Vector3(0.85f, 0.85f, 0), Vector3(-0.85f, -0.85f, 0), Vector3(1.2f, 0, 0),
                          Vector3(0, -1.2f, 0)})
            EXPECT_TRUE(Near(AtWorld(frame, camera, p), {0, 0, 0}, 6)) << p.x << ", " << p.y;
        // Removed at once, since one camera serves the whole loop and a puff left behind would
        // show in the next material's frame.
        Object::DestroyImmediate(go);
    }
}

// Smoke drifting past the lens: a 3 m puff 0.6 m in front of the camera is
// drawn at most half the view high and faded, never as a wall over the screen.
TEST_F(ScreenshotTest, AParticleByTheLensIsCappedAndFaded) {
    MakeCamera({0, 0, -0.6f}, {0, 0, 0});
    auto* particles = world->Create("Smoke")->AddComponent<ParticleSystem>();
    particles->enableEmission = false;
    particles->startSpeed = 0;
    particles->startSize = 3;
    particles->startLifetime = 10;
    particles->Emit(1);
    Image frame = Frame();
    // Counts the pixels the puff touches, ignoring values up to 8 as near black. A puff half the
    // view high fits in 48 × 48 = 2304 pixels of a 128 × 96 frame, below the limit of a quarter,
    // 3072. The brightest value shows the fading.
    int covered = 0, brightest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 c = At(frame, x, y);
            brightest = std::max<int>(brightest, c.r);
            if (c.r > 8) ++covered;
        }
    EXPECT_GT(covered, 0);
    EXPECT_LT(covered, kWidth * kHeight / 4);
    EXPECT_LT(brightest, 200);
    // Behind the camera's near plane nothing is drawn at all.
    particles->Clear();
    // That is 0.15 m in front of the camera at z = -0.6, closer than its near plane. The emitter
    // is moved before Emit(), so the new particle starts there.
    particles->transform()->SetPosition({0, 0, -0.45f});
    particles->simulationSpace = ParticleSystemSimulationSpace::Local;
    particles->Emit(1);
    Image behind = Frame();
    EXPECT_TRUE(Near(At(behind, kWidth / 2, kHeight / 2), {0, 0, 0}, 2));
}

TEST_F(ScreenshotTest, TextMeshDrawsLettersWithRichTextColour) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    GameObject* go = world->Create("Tag");
    auto* text = go->AddComponent<TextMesh>();
    text->text = "<color=#00FF00>HH</color>HH";
    text->anchor = TextAnchor::MiddleCenter;
    text->characterSize = 1;
    Image frame = Frame();
    int green = 0, white = 0;
    // Each starts at the far end of its range, so the first matching pixel replaces it.
    int greenMaxX = 0, whiteMinX = kWidth;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 c = At(frame, x, y);
            // White letters are also strong in green, so low red is what tells the coloured ones
            // apart. Blended pixels at the letters' edges fall in neither group.
            if (c.g > 180 && c.r < 60) {
                ++green;
                greenMaxX = std::max(greenMaxX, x);
            }
            if (c.r > 180 && c.g > 180 && c.b > 180) {
                ++white;
                whiteMinX = std::min(whiteMinX, x);
            }
        }
    EXPECT_GT(green, 40);
    EXPECT_GT(white, 40);
    // The coloured letters come first, reading left to right.
    EXPECT_LT(greenMaxX, whiteMinX);
}

TEST_F(ScreenshotTest, MirroredCameraWithInvertedCullingAndObliquePlane) {
    // A one-sided quad facing the camera, seen through a mirror about the
    // plane x = 0: the mirror flips the winding, so only with the winding
    // test inverted does the quad stay visible.
    RenderSettings::ambientLight = Color::white;
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    MakeMesh("Sign", Mesh::CreateQuad(), "Unlit/Color", Color::red, {0.8f, 0, 0});
    MakeMesh("Behind", Mesh::CreateQuad(), "Unlit/Color", Color::green, {-0.8f, 0, -1.5f},
             {0.5f, 0.5f, 1});
    Matrix4x4 mirror = Matrix4x4::Scale({-1, 1, 1});
    // The mirror stands on the right and so acts on world points first: x = 0.8 reaches the camera
    // as -0.8. AtWorld() goes through the same matrix and keeps finding the sign.
    camera->SetWorldToCameraMatrix(camera->worldToCameraMatrix() * mirror);

    // Through the mirror the sign shows left of centre, the green quad right.
    GL::invertCulling = false;
    Image culled = Frame();
    EXPECT_TRUE(Near(AtWorld(culled, camera, {0.8f, 0, 0}), {0, 0, 0}, 2));
    EXPECT_LT(ScreenPixel(camera, {0.8f, 0, 0}).x, kWidth / 2);

    GL::invertCulling = true;
    Image shown = Frame();
    EXPECT_TRUE(Near(AtWorld(shown, camera, {0.8f, 0, 0}), {255, 0, 0}, 2));
    EXPECT_TRUE(Near(AtWorld(shown, camera, {-0.8f, 0, -1.5f}), {0, 255, 0}, 2));
    // An oblique near plane at world z = -1 (2 units in front of the camera,
    // keeping what lies beyond it) cuts the green quad away.
    camera->SetProjectionMatrix(camera->CalculateObliqueMatrix(Vector4(0, 0, -1, -2)));
    Image clipped = Frame();
    EXPECT_TRUE(Near(AtWorld(clipped, camera, {-0.8f, 0, -1.5f}), {0, 0, 0}, 2));
    EXPECT_TRUE(Near(AtWorld(clipped, camera, {0.8f, 0, 0}), {255, 0, 0}, 2));
}

TEST_F(ScreenshotTest, CaptureScreenshotSavesTheFrameAtTheTimeAsked) {
    MakeCamera({0, 0, -2}, {0, 0, 0}, Color::cyan);
    auto file = world->dataFolder() / "shot.png";
    std::string error;
    ASSERT_TRUE(CaptureScreenshot(world->engine(), file, 0.1, &error)) << error;
    // The capture runs the engine forward to the requested time before it saves, and the clock is
    // left there.
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
    std::optional<std::string> bytes = ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    Texture2D decoded;
    // Decoding the file checks that it is a real image of the window's size. PNG loses nothing,
    // hence the tolerance of 1.
    ASSERT_TRUE(decoded.LoadImage(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())));
    EXPECT_EQ(decoded.width(), kWidth);
    EXPECT_EQ(decoded.height(), kHeight);
    EXPECT_TRUE(Near(Color32(decoded.GetPixel(10, 10)), {0, 255, 255}, 1));

    // A missing folder is reported as a failure, not created, and a negative time is refused as
    // well.
    EXPECT_FALSE(CaptureScreenshot(world->engine(), world->dataFolder() / "missing" / "shot.png",
                                   0.0, &error));
    EXPECT_FALSE(CaptureScreenshot(world->engine(), file, -1.0, &error));
}

TEST_F(ScreenshotTest, UnknownShaderDrawsInTheErrorColour) {
    Camera* camera = MakeCamera({0, 0, -3}, {0, 0, 0});
    world->log().Clear();
    MakeMesh("Odd", Mesh::CreateCube(), "Nature/Moss", Color::green, Vector3::zero);
    Image frame = Frame();
    // Magenta, not the material's own green: a missing shader has to stand out in the picture, and
    // the log has to name it.
    EXPECT_TRUE(Near(AtWorld(frame, camera, Vector3::zero), {255, 0, 255}, 2));
    EXPECT_TRUE(world->log().ContainsSubstring("Nature/Moss"));
}

TEST_F(ScreenshotTest, WithoutPixelLightsTheSunLightsPerVertexAndCastsNoShadow) {
    Camera* camera = MakeCamera({0, 3, -5}, {0, 0.3f, 0});
    MakeSun({50, 150, 0}, true);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero);
    MakeMesh("Cube", Mesh::CreateCube(), "Standard", Color::red, {0, 0.5f, 0});
    // These are the two points that read 51 (shadow) and 246 (cube top) with pixel lights on. With
    // none, the shadow is gone and both read 246. Both surfaces are flat, so light worked out at
    // the vertices and interpolated gives the same value as light per pixel.
    RenderSettings::pixelLightCount = 0;
    Image frame = Frame();
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.4f, 0, -0.85f}), {246, 246, 246}, 12));
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0, 1.0f, 0}), {246, 0, 0}, 14));
}

TEST_F(ScreenshotTest, FogFadesDistantSurfacesToTheFogColour) {
    RenderSettings::ambientLight = Color::white;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color::blue;
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 20;
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 10});
    MakeMesh("Near", Mesh::CreateQuad(), "Standard", Color::white, {-1, 0, 2});
    MakeMesh("Half", Mesh::CreateQuad(), "Unlit/Color", Color::white, {4, 0, 10}, {5, 5, 1});
    Image frame = Frame();
    // 2 m of 20: 10 % fog; 10 m: half way.
    Color32 nearPixel = AtWorld(frame, camera, {-1, 0, 2});
    // 0.9 × 255 is about 229. Measured from the eye the point is √5 ≈ 2.24 away, which gives about
    // 226, still within the tolerance. Blue stays full because the white surface and the fog both
    // have it.
    EXPECT_NEAR(nearPixel.r, 229, 8);
    EXPECT_GT(nearPixel.b, 250);
    // Fog goes by the distance from the eye.
    const auto expected =
        static_cast<std::uint8_t>(255.0f * (20.0f - Vector3(3, 0, 10).magnitude()) / 20.0f);
    EXPECT_TRUE(Near(AtWorld(frame, camera, {3, 0, 10}), {expected, expected, 255}, 8));
}

TEST_F(ScreenshotTest, ReflectiveSurfaceMixesItsReflectionTexture) {
    RenderSettings::ambientLight = Color::white;
    auto reflection = std::make_shared<RenderTexture>(64, 64, 16);
    Camera* mirror = MakeCamera({0, 0, 0}, {0, 0, 1}, Color::green);
    mirror->targetTexture = AssetRef<RenderTexture>(reflection);
    // An empty mask draws no objects, so the texture ends up as the plain green of the clear.
    mirror->cullingMask = 0;
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    camera->depth = 1;
    MeshRenderer* road =
        MakeMesh("Road", Mesh::CreateQuad(), "Reflective/Planar", Color::red, Vector3::zero);
    Material* m = road->sharedMaterial();
    ASSERT_TRUE(m->HasProperty("_ReflectionTex"));
    m->SetFloat("_ReflectionStrength", 0.5f);
    // Taken before a reflection texture is set. Although the strength is already 0.5, the surface
    // must show its own red undimmed.
    Image plain = Frame();
    // No reflection yet: the surface's own colour.
    EXPECT_TRUE(Near(AtWorld(plain, camera, Vector3::zero), {255, 0, 0}, 3));
    m->SetTexture("_ReflectionTex", reflection.get());
    Image mixed = Frame();
    // Half of the surface's red and half of the reflection's green.
    EXPECT_TRUE(Near(AtWorld(mixed, camera, Vector3::zero), {128, 128, 0}, 4));
}

TEST(ScreenshotCaptureTest, AddsAnOffscreenWindowWhenTheEngineHasNone) {
    // Built without the GL fixture, so the engine starts with no graphics and the capture itself
    // has to add the window.
    TestWorld world;
    GameObject* go = world.Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::yellow;
    auto file = world.dataFolder() / "start.png";
    std::string error;
    if (!CaptureScreenshot(world.engine(), file, 0.0, &error, 64, 48)) {
        // An error that begins with "no drawing" means this machine cannot open a window, so the
        // test is skipped; any other error is a failure.
        if (error.rfind("no drawing", 0) == 0) GTEST_SKIP() << error;
        FAIL() << error;
    }
    ASSERT_TRUE(Graphics::current());
    EXPECT_FALSE(Graphics::current()->isNull());
    auto bytes = ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())));
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_TRUE(Near(Color32(decoded.GetPixel(5, 5)), Color32(Color::yellow), 1));

    EXPECT_FALSE(world.log().ContainsSubstring("No camera draws"));
    // With its one camera off the engine has nothing to draw. The capture still succeeds, but the
    // log must say why the picture is empty. The check before this shows that the message was not
    // there already.
    camera->SetEnabled(false);
    ASSERT_TRUE(CaptureScreenshot(world.engine(), file, 0.5, &error)) << error;
    EXPECT_TRUE(world.log().ContainsSubstring("No camera draws to the screen"));

    // A headless engine's null device cannot take one.
    TestWorld headless;
    // Here the engine already has a graphics module, so the capture must refuse with an
    // explanation instead of adding a window beside it.
    headless.engine().AddModule(Graphics::CreateNull());
    EXPECT_FALSE(CaptureScreenshot(headless.engine(), file, 0.0, &error));
    EXPECT_NE(error.find("null device"), std::string::npos);
}

// The planar mirror a reflective floor uses, written against the public
// drawing interface: a hidden camera renders the mirrored view with an oblique
// near plane into the floor's "_ReflectionTex" just before the floor is drawn.
class TestMirror : public Behaviour {
public:
    std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(128, 128, 16);
    // Not owned; the test sets it before the first frame. It should be a disabled camera, which
    // then draws only when Render() is called on it below.
    Camera* mirrorCamera = nullptr;
    // True while the reflection is being drawn, to stop the component from starting another one
    // inside it.
    bool inside = false;

    // Reflects the current viewer's view in the floor plane, cuts away what lies under the floor,
    // draws that into the texture and hands it to the floor's material. It runs for each camera
    // about to draw the floor, so the reflection fits the viewer at hand.
    void OnWillRenderObject() override {
        Camera* viewer = Camera::current();
        // The mirror camera may see the floor too and so call this method from within its own
        // Render(). Without these checks that would recurse.
        if (inside || !viewer || viewer == mirrorCamera) return;
        inside = true;
        Vector3 p = transform()->position(), n = transform()->up();
        // The plane is n · x + d = 0, raised 0.02 along the normal. For a level floor at the
        // origin, n = (0, 1, 0) and d = -0.02.
        float d = -Vector3::Dot(n, p) - 0.02f;
        Matrix4x4 r = Matrix4x4::identity;
        // Together the entries send x to x - 2(n · x + d)n, the reflection in that plane. For the
        // level floor this is y → 0.04 - y, so a point at 0.8 lands at -0.76.
        r(0, 0) = 1 - 2 * n.x * n.x;
        r(0, 1) = -2 * n.x * n.y;
        r(0, 2) = -2 * n.x * n.z;
        r(0, 3) = -2 * d * n.x;
        r(1, 0) = -2 * n.y * n.x;
        r(1, 1) = 1 - 2 * n.y * n.y;
        r(1, 2) = -2 * n.y * n.z;
        r(1, 3) = -2 * d * n.y;
        r(2, 0) = -2 * n.z * n.x;
        r(2, 1) = -2 * n.z * n.y;
        r(2, 2) = 1 - 2 * n.z * n.z;
        r(2, 3) = -2 * d * n.z;
        // Where nothing is reflected the floor should show the same background the viewer has.
        mirrorCamera->clearFlags = viewer->clearFlags;
        mirrorCamera->backgroundColor = viewer->backgroundColor;
        // World points are reflected first and then seen from the viewer's own place.
        mirrorCamera->SetWorldToCameraMatrix(viewer->worldToCameraMatrix() * r);
        Matrix4x4 m = mirrorCamera->worldToCameraMatrix();
        // A point on the mirror plane, with the same 0.02 lift as d above, taken into the mirrored
        // camera's space. The normal is taken there too, but without translation, because it is a
        // direction.
        Vector3 cp = m.MultiplyPoint3x4(p + n * 0.02f);
        Vector3 cn = m.MultiplyVector(n).normalized();
        // The last component puts the plane through cp, so points on the normal's side are kept
        // and those under the floor are clipped. The matrix comes from the viewer's projection, so
        // the reflection lines up with the viewer's picture.
        mirrorCamera->SetProjectionMatrix(
            viewer->CalculateObliqueMatrix(Vector4(cn, -Vector3::Dot(cp, cn))));
        mirrorCamera->targetTexture = AssetRef<RenderTexture>(texture);
        // A reflection flips the winding of every triangle, so culling is inverted for this
        // render. It is set back straight after, because the viewer's own drawing carries on once
        // this method returns.
        GL::invertCulling = true;
        mirrorCamera->Render();
        GL::invertCulling = false;
        GetComponent<MeshRenderer>()->sharedMaterial()->SetTexture("_ReflectionTex", texture.get());
        inside = false;
    }
};

TEST_F(ScreenshotTest, PlanarMirrorShowsWhatIsAboveTheFloorAndNothingBelow) {
    RenderSettings::ambientLight = Color::white;
    Camera* camera = MakeCamera({0, 1.5f, -4}, {0, 0, 0}, Color::blue);
    Camera* mirror = MakeCamera({0, 0, 0}, {0, 0, 1}, Color::blue);
    // Left enabled, this camera would also be drawn in its own right; it should run only when
    // TestMirror calls Render().
    mirror->SetEnabled(false);
    MeshRenderer* floor =
        MakeMesh("Floor", Mesh::CreatePlane(), "Reflective/Planar", Color::red, Vector3::zero);
    // At full strength the floor's own red disappears, so a sample on it reads the reflection
    // alone.
    floor->sharedMaterial()->SetFloat("_ReflectionStrength", 1.0f);
    auto* surface = floor->gameObject()->AddComponent<TestMirror>();
    surface->mirrorCamera = mirror;
    MakeMesh("Above", Mesh::CreateCube(), "Unlit/Color", Color::green, {-1, 0.8f, 0},
             {0.6f, 0.6f, 0.6f});
    MakeMesh("Below", Mesh::CreateCube(), "Unlit/Color", Color::yellow, {1, -0.8f, 0},
             {0.6f, 0.6f, 0.6f});
    Image frame = Frame();
    // Where the view of the mirrored cube (at y = -0.8) crosses the floor.
    auto onFloor = [&](Vector3 mirrored) {
        Vector3 eye = camera->transform()->position();
        float t = eye.y / (eye.y - mirrored.y);
        return eye + (mirrored - eye) * t;
    };
    EXPECT_TRUE(Near(AtWorld(frame, camera, onFloor({-1, -0.8f, 0})), {0, 255, 0}, 4));
    // The cube under the floor would mirror to y = +0.8: the oblique plane keeps it out.
    EXPECT_TRUE(Near(AtWorld(frame, camera, onFloor({1, 0.8f, 0})), {0, 0, 255}, 4));
    // And the real cube above stands on its own.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-1, 0.8f, -0.3f}), {0, 255, 0}, 4));
    // Left on, the flag would cull the wrong faces in everything drawn afterwards.
    EXPECT_FALSE(GL::invertCulling);
}

// The same scene helpers on a desktop GL context, so that the shaders are run on that flavour as
// well.
class DesktopGLTest : public GLTestScene {
protected:
    bool UseDesktopGL() const override { return true; }
};

TEST_F(DesktopGLTest, SameShadersDrawTheLitCubeAndItsShadow) {
    // Checks first that the window really has a desktop context; otherwise the comparison below
    // would prove nothing about it.
    EXPECT_FALSE(graphics->window()->isGLES());
    Camera* camera = MakeCamera({0, 3, -5}, {0, 0.3f, 0});
    MakeSun({50, 150, 0}, true);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero);
    MakeMesh("Cube", Mesh::CreateCube(), "Standard", Color::red, {0, 0.5f, 0});
    Image frame = Frame();
    // The expected colours are those of the first lit cube test: lit ground 246, shadow 51 and red
    // top 246, so the two kinds of context must agree within the same tolerances.
    EXPECT_TRUE(Near(AtWorld(frame, camera, {-2.5f, 0, -1.5f}), {246, 246, 246}, 12));
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0.4f, 0, -0.85f}), {51, 51, 51}, 16));
    EXPECT_TRUE(Near(AtWorld(frame, camera, {0, 1.0f, 0}), {246, 0, 0}, 14));
}

}
}
