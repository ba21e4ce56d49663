/*
 * Times single physics steps of 100 two-wheeled bodies on a wavy triangle mesh. The scene is built
 * through the world and run for 50 whole frames to settle on its suspension; after that
 * PhysicsStep is called directly, which keeps the rest of the frame out of the time. Torque and
 * steering are written before each step, and that short loop is timed with it.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace engine;

// A flat road of 1 m quads, `length` metres along Z and `width` across,
// with a gentle wave so that the suspension works.
std::shared_ptr<CollisionMesh> RoadMesh(int length, int width) {
    auto mesh = std::make_shared<CollisionMesh>();
    // Vertices go row by row along X, width + 1 to a row, and the index arithmetic below depends
    // on that order. A 600 by 60 road has 601 × 61 = 36,661 vertices and 72,000 triangles. Z
    // starts at -20, so bodies placed from z = 0 have road behind them.
    for (int z = 0; z <= length; ++z)
        for (int x = 0; x <= width; ++x)
            mesh->vertices.emplace_back(x - width * 0.5f, 0.05f * std::sin(z * 0.3f), z - 20.0f);
    for (int z = 0; z < length; ++z)
        for (int x = 0; x < width; ++x) {
            // a and b are neighbours along X, c and d the same pair one row on. With width 60, the
            // quad at z = 1, x = 2 gets a = 63, b = 64, c = 124, d = 125. Both triangles are wound
            // so that the cross product of their edges points up.
            int a = z * (width + 1) + x, b = a + 1, c = a + width + 1, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

WheelCollider* Wheel(World& world, GameObject* parent, Vector3 local) {
    GameObject* go = world.CreateGameObject("Wheel", parent);
    go->transform()->SetLocalPosition(local);
    auto* w = go->AddComponent<WheelCollider>();
    w->radius = 0.3f;
    w->suspensionDistance = 0.2f;
    w->mass = 150.0f;
    w->suspensionSpring = {60000.0f, 4500.0f, 0.5f};
    w->wheelDampingRate = 1.0f;
    return w;
}

// 100 two-wheeled bodies riding on a triangle-mesh road; reports the cost of
// one physics step (time per iteration) and per body.
void BM_PhysicsStep100Bikes(benchmark::State& state) {
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    auto engine = std::make_unique<Engine>();
    World& world = engine->world();
    GameObject* road = world.CreateGameObject("Road");
    road->SetLayer(LayerMask::NameToLayer("Track"));
    auto mesh = RoadMesh(600, 60);
    road->AddComponent<MeshCollider>()->sharedMesh = mesh;
    const int bikes = 100;
    std::vector<WheelCollider*> drive, steer;
    for (int i = 0; i < bikes; ++i) {
        GameObject* root = world.CreateGameObject("Bike" + std::to_string(i));
        root->SetLayer(LayerMask::NameToLayer("Racer"));
        // Ten to a row, centred on x = 0: body 37 stands at x = 7 * 5 - 22.5 = 12.5 and z = 3 * 6
        // = 18.
        root->transform()->SetPosition({(i % 10) * 5.0f - 22.5f, 0.0f, (i / 10) * 6.0f});
        auto* rb = root->AddComponent<Rigidbody>();
        rb->mass = 200.0f;
        // Both wheels lie in the plane x = 0 and nothing here balances the body, so without the
        // locked roll it would fall over.
        rb->constraints = RigidbodyConstraints::FreezeRotationZ;
        rb->interpolation = RigidbodyInterpolation::Interpolate;
        GameObject* chassis = world.CreateGameObject("Chassis", root);
        chassis->transform()->SetLocalPosition({0, 0.9f, 0});
        chassis->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 1.2f};
        // The front wheel steers and the rear one drives. Both lists grow together, so index i
        // means the same body in each.
        steer.push_back(Wheel(world, root, {0, 0.6f, 0.7f}));
        drive.push_back(Wheel(world, root, {0, 0.6f, -0.7f}));
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    for (int i = 0; i < 50; ++i)
        engine->RunFrame(0.02);  // settle
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < bikes; ++i) {
            drive[i]->motorTorque = 250.0f;
            // The i in the phase keeps the bodies from steering in unison.
            steer[i]->steerAngle = 5.0f * std::sin(step * 0.02f + i);
        }
        physics.PhysicsStep(0.02f);
        ++step;
    }
    state.counters["bodies"] = bikes;
    // The inverted rate is time / (iterations × bikes): a step of 1 ms shows as 10 µs per body.
    state.counters["per_body"] = benchmark::Counter(
        bikes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
// The fixed count gives each run the same 500 × 0.02 = 10 s of driving, however fast the machine
// is.
BENCHMARK(BM_PhysicsStep100Bikes)->Unit(benchmark::kMicrosecond)->Iterations(500);

}
