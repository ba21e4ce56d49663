#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"

namespace leanline {

// An authoring aid kept on rider rigs: which bones an editor draws as a
// skeleton and in what colour. It does nothing while the game runs.
class IKBoneViewer : public engine::Component {
public:
    static constexpr const char* kTypeName = "IKBoneViewer";

    engine::Ref<engine::Transform> rootNode;
    engine::Color gizmoColor = engine::Color::red;
    std::vector<engine::Ref<engine::Transform>> childBones;

    static void Reflect(engine::FieldList<IKBoneViewer>& f) {
        f.Field("rootNode", &IKBoneViewer::rootNode);
        f.Field("gizmoColor", &IKBoneViewer::gizmoColor);
        f.Field("childBones", &IKBoneViewer::childBones);
    }
};

}
