/*
 * Checks that shaders are found by name, what values a material holds, how materials are read from
 * JSON files, and how a renderer gets its own instance of a shared one. The file tests write
 * materials and pictures into a temporary assets folder, point Application at it and load by name,
 * so the way from text to shader, textures and log lines is run as a whole. A log count covers
 * whatever was logged since the capture was opened or cleared, so the tests that count do that
 * just before the call they look at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

TEST(ShaderTest, EveryNamedShaderIsFoundAndAnUnknownNameGivesTheErrorShaderOnce) {
    for (const char* name :
         {"Standard", "Unlit/Color", "Unlit/Texture", "Transparent/Diffuse",
          "Particles/Alpha Blended", "Transparent/VertexColorAlpha", "Reflective/Planar",
          "UI/Default", "UI/Text", "GUI/Text Shader", "Projector/Light", "Skybox/Gradient"}) {
        // Find gives the error shader for an unknown name, so a non-null result proves little by
        // itself; the name and the error flag show that the real shader was found.
        Shader* s = Shader::Find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name(), name);
        EXPECT_FALSE(s->features().error) << name;
    }
    EXPECT_TRUE(Shader::Find("Transparent/Diffuse")->features().alphaBlend);
    // Blended shaders bring a queue of 3000, against the 2000 a Standard material starts with in
    // the next test.
    EXPECT_EQ(Shader::Find("Transparent/Diffuse")->renderQueue(), 3000);
    EXPECT_TRUE(Shader::Find("Reflective/Planar")->HasProperty("_ReflectionTex"));
    EXPECT_FALSE(Shader::Find("Standard")->HasProperty("_ReflectionTex"));

    // Opened after the known names were looked up, so it holds just what the two failed lookups
    // log: two calls, one message.
    LogCapture log;
    EXPECT_EQ(Shader::Find("Custom/Wobble"), Shader::errorShader());
    EXPECT_EQ(Shader::Find("Custom/Wobble"), Shader::errorShader());
    EXPECT_EQ(log.Count("Shader \"Custom/Wobble\" not found; drawing with the error shader"), 1u);
    EXPECT_TRUE(Shader::errorShader()->features().error);
}

TEST(MaterialTest, ValuesDefaultsAndTheRenderQueue) {
    Material m(Shader::Find("Standard"));
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_EQ(m.renderQueue(), 2000);
    EXPECT_FALSE(m.isTransparent());
    m.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    // The shader stays Standard here, so isTransparent must follow the queue: 2000 is opaque, 3100
    // counts as transparent.
    m.SetRenderQueue(3100);
    EXPECT_TRUE(m.isTransparent());
    // Null is taken as a request for the error shader, so shader() still gives something to draw
    // with.
    m.SetShader(nullptr);
    EXPECT_EQ(m.shader(), Shader::errorShader());
    // Particles read their colour from _TintColor.
    Material p(Shader::Find("Particles/Alpha Blended"));
    // SetColor writes to the main colour property of the shader in use: _Color for Standard above,
    // _TintColor here.
    p.SetColor(Color::red);
    EXPECT_EQ(p.GetColor("_TintColor"), Color::red);
    p.SetMainTextureScale({2, 3});
    p.SetMainTextureOffset({0.5f, 0});
    EXPECT_EQ(p.mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(p.mainTextureOffset(), Vector2(0.5f, 0));
}

TEST(MaterialTest, TexturesAreHeldWeaklyUnlessHandedOver) {
    Material m(Shader::Find("Reflective/Planar"));
    EXPECT_TRUE(m.HasProperty("_ReflectionTex"));
    {
        auto reflection = std::make_shared<RenderTexture>(256, 256, 16);
        // A raw pointer hands over no ownership. The shared_ptr in this block is the sole owner,
        // so the texture dies at the closing brace.
        m.SetTexture("_ReflectionTex", reflection.get());
        EXPECT_EQ(m.GetTexture("_ReflectionTex"), reflection.get());
    }
    // The reflection dropped its texture: the material reads none, never a dangling one.
    EXPECT_EQ(m.GetTexture("_ReflectionTex"), nullptr);
    {
        auto kept = std::make_shared<Texture2D>(2, 2);
        // Handing over a shared_ptr makes the material an owner: `kept` ends with this block, and
        // the material's hold is what lets the width be read below.
        m.SetMainTexture(std::static_pointer_cast<Texture>(kept));
    }
    ASSERT_NE(m.mainTexture(), nullptr);
    EXPECT_EQ(m.mainTexture()->width(), 2);
}

// Gives each test its own assets folder with one readable 2 x 2 picture, Red, and a file
// Garbage.png that holds plain text. Both folders must exist before anything is written, because
// an ofstream makes no directories and would fail without a word.
class MaterialFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "materials");
        std::filesystem::create_directories(assets.path() / "textures");
        Image red;
        red.Resize(2, 2);
        // Sets bytes 0 and 3, red and alpha, of each four-byte pixel; pixel 1 fills rgba[4] and
        // rgba[7]. Green and blue must be 0 from Resize for the later comparison with Color::red
        // to hold.
        for (int i = 0; i < 4; ++i)
            red.rgba[static_cast<size_t>(i) * 4] = red.rgba[static_cast<size_t>(i) * 4 + 3] = 255;
        ASSERT_TRUE(Graphics::SavePNG(red, assets.path() / "textures" / "Red.png", nullptr));
        std::ofstream(assets.path() / "textures" / "Garbage.png") << "not a png";
        Application::SetAssetsPath(assets.path());
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test loads it.
        std::ofstream(assets.path() / "materials" / (name + ".json")) << text;
    }
    TestWorld world;
    TempFolder assets;
};

TEST_F(MaterialFileTest, LoadsShaderColourTexturesAndQueue) {
    Write("Ghost",
          R"({"shader": "Transparent/Diffuse", "color": [1, 1, 1, 0.3], "mainTexture": "Red",
                      "textures": {"_DetailTex": "Red"}, "floats": {"_Glossiness": 0.25},
                      "colors": {"_EmissionColor": [0, 1, 0]}, "renderQueue": 3050})");
    std::string error;
    auto m = Assets::Load<Material>("Ghost", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Ghost");
    EXPECT_EQ(m->shader()->name(), "Transparent/Diffuse");
    EXPECT_EQ(m->color(), Color(1, 1, 1, 0.3f));
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->width(), 2);
    auto* red = dynamic_cast<Texture2D*>(m->mainTexture());
    ASSERT_TRUE(red);
    EXPECT_EQ(red->GetPixel(0, 0), Color::red);
    // Both slots name Red and hold the same object, so the picture is shared and not loaded once
    // per slot.
    EXPECT_EQ(m->GetTexture("_DetailTex"), m->mainTexture());
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::green);
    // The file's 3050 wins over the 3000 that Transparent/Diffuse brings.
    EXPECT_EQ(m->renderQueue(), 3050);
}

TEST_F(MaterialFileTest, AnUnknownShaderStillGivesAMaterialInTheErrorColour) {
    Write("Odd", R"({"shader": "Legacy/Sparkle"})");
    world.log().Clear();
    // An unknown shader name does not fail the load, while a missing "shader" member does (see the
    // refused files below).
    auto m = Assets::Load<Material>("Odd");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->shader()->features().error);
    EXPECT_TRUE(world.log().ContainsSubstring("Legacy/Sparkle"));
}

TEST_F(MaterialFileTest, AMissingOrDamagedTextureLeavesItsSlotEmpty) {
    Write("Missing", R"({"shader": "Standard", "mainTexture": "Nope"})");
    // Garbage.png exists, so this name is found and the failure comes when the picture is decoded;
    // "Nope" already fails at the lookup.
    Write("Damaged", R"({"shader": "Standard", "textures": {"_DetailTex": "Garbage"}})");
    world.log().Clear();
    auto missing = Assets::Load<Material>("Missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->mainTexture(), nullptr);
    EXPECT_TRUE(world.log().ContainsSubstring("no texture named \"Nope\""));
    world.log().Clear();
    auto damaged = Assets::Load<Material>("Damaged");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->GetTexture("_DetailTex"), nullptr);
    // The damaged picture is reported where it is read.
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().ContainsSubstring("not a readable image"));
}

// Each parameter pairs a file's text with a piece of the reason expected in the log.
// WithParamInterface is added to the fixture because TestWithParam would bring in a second
// ::testing::Test base.
class BadMaterialTest : public MaterialFileTest,
                        public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(BadMaterialTest, IsRefusedWithOneLogLine) {
    Write("Bad", GetParam().first);
    world.log().Clear();
    std::string error;
    EXPECT_FALSE(Assets::Load<Material>("Bad", &error));
    // The caller gets the same general message for each kind of damage; the exact reason goes to
    // the log, where the last check looks for it.
    EXPECT_EQ(error, "material \"Bad\" is damaged");
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().ContainsSubstring(GetParam().second));
}

// Each text has one fault, so the reason found must come from it. The three-part colour in the
// second is valid, as in _EmissionColor above, which leaves the missing shader as its fault. An
// unknown member is refused, not skipped, so a misspelt name shows up.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMaterialTest,
    ::testing::Values(std::pair{"{", "not a JSON object"},
                      std::pair{R"({"color": [1,1,1]})", "\"shader\" is missing"},
                      std::pair{R"({"shader": "Standard", "color": "red"})", "not a colour"},
                      std::pair{R"({"shader": "Standard", "mainTexture": 4})", "not given by name"},
                      std::pair{R"({"shader": "Standard", "renderQueue": -4})", "renderQueue"},
                      std::pair{R"({"shader": "Standard", "shininess": 4})",
                                "unknown member \"shininess\""}));

TEST(ShippedMaterialTest, EveryMaterialInTheAssetsLoadsCleanly) {
    TestWorld world;
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(Application::assetsPath() / "materials")) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        // Load takes the bare name, without folder or extension, hence the stem.
        auto m = Assets::Load<Material>(entry.path().stem().string(), &error);
        EXPECT_TRUE(m) << entry.path() << ": " << error;
        if (m) {
            // A material with an unknown shader still loads, so only this flag shows it.
            EXPECT_FALSE(m->shader()->features().error) << entry.path();
        }
        ++count;
    }
    // With no files the loop would check nothing and the test would pass; the count rules that
    // out.
    EXPECT_GT(count, 0);
    // A missing or unreadable texture leaves the material loaded with an empty slot, so it shows
    // up in the log alone.
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0u);
    EXPECT_EQ(world.log().Count(LogLevel::Warning), 0u);
}

TEST(RendererMaterialTest, InstancesBelongToOneRendererAndCopiesShareUntilTheyAsk) {
    TestWorld world;
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->name = "Paint";
    GameObject* bike = world.Create("Bike");
    auto* body = bike->AddComponent<MeshRenderer>();
    // The same material fills both slots, so the test can tell whether each slot gets an instance
    // of its own.
    body->SetSharedMaterials({shared, shared});
    auto* other = world.Create("Other")->AddComponent<MeshRenderer>();
    other->SetSharedMaterial(shared);

    // The first call puts a copy in the renderer's first slot, and later calls return that copy.
    // Were a new one made each time, a colour set through an earlier pointer would be lost.
    Material* own = body->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->name, "Paint (Instance)");
    EXPECT_EQ(body->material(), own);
    own->SetColor(Color::red);
    EXPECT_EQ(shared->color(), Color::white);
    EXPECT_EQ(other->sharedMaterial(), shared.get());
    // Asking for all of them keeps the first slot's instance and makes the one still missing for
    // the second slot.
    std::vector<Material*> all = body->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_NE(all[1], shared.get());

    // A copy (the ghost) shares the original's instances until it asks for its own.
    GameObject* ghost = Instantiate(*bike);
    auto* ghostBody = ghost->GetComponent<MeshRenderer>();
    EXPECT_EQ(ghostBody->sharedMaterial(), own);
    // What the ghost holds is already an instance, but it belongs to the bike's renderer, so
    // asking here copies once more. Without that, fading the ghost would fade the bike too.
    Material* ghostOwn = ghostBody->material();
    EXPECT_NE(ghostOwn, own);
    ghostOwn->SetColor({1, 0, 0, 0.3f});
    EXPECT_EQ(own->color(), Color::red);
}

}
}
