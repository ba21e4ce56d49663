/*
 * Checks how skid sections travel from the ring buffer to the mesh. The test adds two linked
 * sections, steps the world so that they reach the MeshFilter's mesh, then clears them and looks
 * at both sides again.
 */
#include "vehicle/Skidmark.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::Vector3;

TEST(SkidmarkTest, MarksReachTheMeshOncePerFrameAndClearingEmptiesIt) {
    engine::test::TestWorld world;
    engine::GameObject* go = world.Create("Skidmarks");
    Skidmark* marks = go->AddComponent<Skidmark>();
    world.Step();
    auto* filter = go->GetComponent<engine::MeshFilter>();
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(filter);
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_FALSE(renderer->receiveShadows);
    ASSERT_TRUE(filter->mesh());
    EXPECT_TRUE(filter->mesh()->isDynamic());
    EXPECT_EQ(filter->mesh()->vertexCount(), 0);

    const int first = marks->AddSkidMark(Vector3(0, 0, 0), Vector3::up, 0.5f, -1);
    const int second = marks->AddSkidMark(Vector3(0, 0, 2), Vector3::up, 0.5f, first);
    EXPECT_EQ(second, 1);
    world.Step();
    engine::Mesh* mesh = filter->mesh();
    // 4096 vertices and 6144 indices make 1024 quads, so the mesh is far larger than the two
    // sections added. At four vertices a section, section 1 starts at vertex 4 and vertex 6 is its
    // third.
    EXPECT_EQ(mesh->vertexCount(), 4096);
    EXPECT_EQ(mesh->triangles().size(), 6144u);
    EXPECT_EQ(mesh->vertices()[6], marks->ring().skidmarks[1].Posl);
    EXPECT_TRUE(marks->haveSetBounds());
    EXPECT_EQ(mesh->bounds().size(), Vector3(10000, 10000, 10000));
    EXPECT_FALSE(marks->ring().updated);

    marks->ClearSkidmarks();
    // Clearing empties the mesh and the ring's vertices without a step, but the mark count stays
    // at 2.
    EXPECT_EQ(marks->markIndex(), 2);
    EXPECT_EQ(filter->mesh()->vertexCount(), 0);
    EXPECT_EQ(marks->ring().vertices[6], Vector3());
}

}
}
