#pragma once

#include "platform/core/World.h"

namespace leanline {

// The first live, active object of the scene that implements a seam (an
// interface of the race to a subsystem above it). A partner that is not there
// is skipped by the caller, so a race runs headless with none of them.
template <class Seam>
Seam* FindRacePartner() {
    engine::World* world = engine::World::current();
    return world ? world->FindObjectOfType<Seam>() : nullptr;
}

}
