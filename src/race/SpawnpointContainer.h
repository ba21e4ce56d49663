#pragma once

#include "platform/core/Behaviour.h"

namespace leanline {

// Marks the object whose descendants are the grid positions, front of the grid first.
class SpawnpointContainer : public engine::Behaviour {};

}
