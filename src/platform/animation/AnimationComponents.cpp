/*
 * Binds the animator type to its scene-file name and hands the asset system the functions that
 * read poses and controllers.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/AnimationPose.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"

namespace engine {

void RegisterAnimationComponents() {
    ComponentRegistry::Register<Animator>("Animator");
    // Reading a controller loads its poses through Assets, so both loaders are needed for it.
    Assets::RegisterLoader<AnimationPose>(&AnimationPose::Load);
    Assets::RegisterLoader<AnimatorController>(&AnimatorController::Load);
}

}
