#pragma once

#include "platform/core/Behaviour.h"

namespace leanline {

// Marks the object whose descendants are the track's checkpoints.
class CheckpointContainer : public engine::Behaviour {};

}
