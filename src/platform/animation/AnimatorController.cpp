/*
 * Builds an animator controller from a JSON tree. FromData reads the parameters first and then the
 * layers in file order, handing each layer's tree to ReadTree, which checks the axis names against
 * those parameters and loads the child poses through Assets. The first fault ends the reading: its
 * reason gains the layer's number on the way up, and the half-built controller is dropped.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>

#include "platform/animation/AnimationFiles.h"
#include "platform/core/DataValue.h"
#include "platform/data/Assets.h"

namespace engine {

namespace {

// Fills `out` as it goes, so after a false return it may be half written; the caller then gives up
// the whole controller. `owner` must already hold its parameters.
bool ReadTree(const DataValue& tree, const AnimatorController& owner, BlendTree& out,
              std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!tree.isObject()) return fail("\"tree\" is not an object");
    const DataValue* type = tree.Find("type");
    // A missing or non-text type becomes an empty string, which matches no kind and ends in the
    // same message as a misspelt one.
    const std::string kind = type && type->isString() ? type->AsString() : "";
    if (kind == "single")
        out.kind = BlendTree::Kind::Single;
    else if (kind == "1D")
        out.kind = BlendTree::Kind::Simple1D;
    else if (kind == "2D")
        out.kind = BlendTree::Kind::Freeform2D;
    else
        return fail("\"type\" is not \"single\", \"1D\" or \"2D\"");
    auto parameter = [&](const char* key, std::string& name) {
        const DataValue* p = tree.Find(key);
        if (!p || !p->isString()) return fail(std::string("\"") + key + "\" names no parameter");
        // The comma expression stores the name and then returns true. Checking names here matters
        // because at run time the animator would silently read an unknown one as 0.
        for (const auto& known : owner.parameters)
            if (known.name == p->AsString()) return name = known.name, true;
        return fail("unknown parameter \"" + p->AsString() + "\"");
    };
    // A single tree needs no axis, a 1D tree needs \"x\" and a 2D tree needs both.
    if (out.kind != BlendTree::Kind::Single && !parameter("x", out.parameterX)) return false;
    if (out.kind == BlendTree::Kind::Freeform2D && !parameter("y", out.parameterY)) return false;
    const DataValue* children = tree.Find("children");
    if (!children || !children->isArray() || children->AsArray().empty())
        return fail("\"children\" is missing or empty");
    for (const DataValue& c : children->AsArray()) {
        const DataValue* pose = c.isObject() ? c.Find("pose") : nullptr;
        if (!pose || !pose->isString()) return fail("a child names no pose");
        BlendTree::Child child;
        std::string error;
        // Poses are loaded along with the controller, so one that cannot be loaded fails the
        // controller here and not in the middle of play.
        child.pose = Assets::Load<AnimationPose>(pose->AsString(), &error);
        if (!child.pose) return fail(error);
        const DataValue* at = c.Find("at");
        // A single tree ignores \"at\". A 1D child lies on the x axis with y at 0, so an \"at\" of
        // 0.5 becomes (0.5, 0).
        if (out.kind == BlendTree::Kind::Simple1D) {
            if (!at || !at->isNumber() || !std::isfinite(at->AsNumber()))
                return fail("a 1D child's \"at\" is not a number");
            child.position = {static_cast<float>(at->AsNumber()), 0.0f};
        } else if (out.kind == BlendTree::Kind::Freeform2D) {
            // The size is tested before the entries are read, as the && chain stops at the first
            // failure.
            const bool ok = at && at->isArray() && at->AsArray().size() == 2 &&
                            at->AsArray()[0].isNumber() && at->AsArray()[1].isNumber();
            if (!ok) return fail("a 2D child's \"at\" is not two numbers");
            child.position = {static_cast<float>(at->AsArray()[0].AsNumber()),
                              static_cast<float>(at->AsArray()[1].AsNumber())};
        }
        out.children.push_back(std::move(child));
    }
    return true;
}

}

std::shared_ptr<AnimatorController> AnimatorController::FromData(const DataValue& file,
                                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        if (error) *error = why;
        return nullptr;
    };
    if (!file.isObject()) return fail("not a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    // Parameters may be left out, but then only single trees can be read, since the other kinds
    // must name one. The order built here is the index order the animator uses for its own values.
    if (const DataValue* params = file.Find("parameters")) {
        if (!params->isObject()) return fail("\"parameters\" is not an object");
        for (const auto& [name, value] : params->AsObject()) {
            if (!value.isNumber()) return fail("parameter \"" + name + "\" is not a number");
            controller->parameters.push_back({name, static_cast<float>(value.AsNumber())});
        }
    }
    const DataValue* layers = file.Find("layers");
    if (!layers || !layers->isArray() || layers->AsArray().empty())
        return fail("\"layers\" is missing or empty");
    // File order is mixing order: the animator lays each layer over those before it.
    for (size_t i = 0; i < layers->AsArray().size(); ++i) {
        const DataValue& l = layers->AsArray()[i];
        const std::string where = "layer " + std::to_string(i);
        if (!l.isObject()) return fail(where + " is not an object");
        Layer layer;
        // A name that is not text is passed over, unlike a weight of the wrong type, which fails
        // the file.
        if (const DataValue* n = l.Find("name"); n && n->isString()) layer.name = n->AsString();
        if (const DataValue* w = l.Find("weight")) {
            if (!w->isNumber()) return fail(where + ": \"weight\" is not a number");
            layer.weight = static_cast<float>(w->AsNumber());
        }
        const DataValue* tree = l.Find("tree");
        std::string why;
        // The null test comes first, so ReadTree always gets a tree. A second layer without one
        // gives: layer 1: \"tree\" is missing.
        if (!tree || !ReadTree(*tree, *controller, layer.tree, &why))
            return fail(where + ": " + (tree ? why : "\"tree\" is missing"));
        controller->layers.push_back(std::move(layer));
    }
    return controller;
}

// A reason from FromData goes to the log together with the file's path, while the caller's `error`
// says only that the controller is damaged.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view name,
                                                             std::string* error) {
    return LoadAnimationFile<AnimatorController>("animators", "animator controller", name, error,
                                                 &AnimatorController::FromData);
}

}
