/*
 * Builds dormant object trees from JSON, for whole scenes and for single-root templates. Builder
 * walks the entries recursively and mostly carries on after a mistake, so one pass can report
 * many. References between objects are queued and resolved only when the whole tree stands. If
 * there was any error, the built roots are destroyed and just the error list comes back. Building
 * needs a current World, and each Builder serves a single Run, which moves the errors out.
 */
#include "platform/data/SceneFile.h"

#include <functional>

#include "platform/core/AtomicFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"

namespace engine {

// Joins the errors with one line break between them and none at the end; without errors the text
// is empty.
std::string SceneFile::Result::message() const {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += "\n";
        out += e;
    }
    return out;
}

namespace {

// objectPath_, component_ and the inherited fieldPath act as a cursor saying where in the file the
// build stands. The build steps move it, while Error and DeferReference read it, so a step that
// fails to clear its part makes later errors blame the wrong place.
class Builder final : public LoadContext {
public:
    Builder(std::string_view label, int sceneId) : label_(label), sceneId_(sceneId) {}

    // Empty parts of the cursor are left out. A full message reads: track.json: object
    // 'Car/Wheel', component 'Transform', field 'position': and then the text.
    void Error(std::string_view message) override {
        std::string e(label_);
        if (!objectPath_.empty()) e += ": object '" + objectPath_ + "'";
        if (!component_.empty()) e += ", component '" + component_ + "'";
        if (!fieldPath.empty()) e += ", field '" + fieldPath + "'";
        e += ": ";
        e += message;
        errors_.push_back(std::move(e));
    }

    // The target may stand later in the file, so only its path and the assigning callback are
    // kept. The cursor is copied along with them, because it will have moved on by the time a
    // failure is reported.
    void DeferReference(std::string path,
                        std::function<bool(GameObject*, std::string*)> assign) override {
        pending_.push_back(
            {std::move(path), std::move(assign), objectPath_, component_, fieldPath});
    }

    SceneFile::Result Run(const DataValue& file, bool singleRoot) {
        SceneFile::Result result;
        if (!file.isObject()) {
            Error("expected an object at the top of the file");
        } else if (singleRoot && !file.Find("objects")) {
            // Without "objects" the template file itself is the root object; a scene file has no
            // such short form.
            if (GameObject* go = BuildObject(file, nullptr)) result.roots.push_back(go);
        } else if (const DataValue* objects = file.Find("objects"); objects && objects->isArray()) {
            for (const DataValue& o : objects->AsArray())
                if (GameObject* go = BuildObject(o, nullptr)) result.roots.push_back(go);
            // Counts the roots that were built, so an array with one broken entry yields this
            // error on top of the entry's own.
            if (singleRoot && result.roots.size() != 1)
                Error("a template holds exactly one root object");
        } else {
            Error("expected \"objects\": an array of objects");
        }
        // Skipped after an error: with objects missing from the tree, good references would fail
        // too and bury the real cause.
        if (errors_.empty()) ResolveReferences(result.roots);
        if (!errors_.empty()) {
            // Nothing of a refused file survives; it never woke, so no hooks run.
            for (GameObject* root : result.roots)
                World::current()->DestroyImmediate(root);
            // The pointers dangle after the destruction above and must not reach the caller.
            result.roots.clear();
        }
        result.errors = std::move(errors_);
        return result;
    }

private:
    struct Pending {
        std::string path;
        std::function<bool(GameObject*, std::string*)> assign;
        std::string objectPath, component, field;
    };

    // Returns null only when the entry is not an object or its template cannot be placed. Other
    // mistakes are recorded and the object is still built, so its components and children get
    // checked as well; Run discards the tree afterwards.
    GameObject* BuildObject(const DataValue& o, GameObject* parent) {
        // Restored on each way out after objectPath_ has been extended, so that the next sibling
        // starts from the parent's path again.
        std::string savedPath = objectPath_;
        component_.clear();
        fieldPath.clear();
        if (!o.isObject()) {
            Error("expected an object, got " + std::string(DataValue::KindName(o.kind())));
            return nullptr;
        }
        std::string name = "GameObject";
        if (const DataValue* n = o.Find("name")) {
            if (n->isString())
                name = n->AsString();
            else
                Error("\"name\" must be a string");
        }
        // A child "Wheel" below the root "Car" gets the path "Car/Wheel".
        objectPath_ = savedPath.empty() ? name : savedPath + "/" + name;
        GameObject* go = nullptr;
        if (const DataValue* templateName = o.Find("template")) {
            go = PlaceTemplate(*templateName, parent);
            if (!go) {
                objectPath_ = savedPath;
                return nullptr;
            }
            // Without a "name" the object is called after the template, not after the template's
            // own root. AsString fits here, since PlaceTemplate has already refused anything but a
            // string.
            go->name = o.Find("name") ? name : templateName->AsString();
        } else {
            go = World::current()->CreateDormant(name, parent, sceneId_);
        }
        // The four skipped keys are handled before or after this loop, so their place in the file
        // does not matter. Any other unknown key is an error, which brings misspelt keys to light.
        for (const auto& [key, value] : o.AsObject()) {
            if (key == "name" || key == "children" || key == "components" || key == "template")
                continue;
            if (key == "tag") {
                if (!value.isString())
                    Error("\"tag\" must be a string");
                else if (!LayerMask::IsKnownTag(value.AsString()))
                    Error("unknown tag \"" + value.AsString() + "\"");
                else
                    go->tag = value.AsString();
            } else if (key == "layer") {
                ReadLayer(value, *go);
            } else if (key == "active") {
                if (value.isBool())
                    go->SetActive(value.AsBool());
                else
                    Error("\"active\" must be true or false");
            } else if (key == "transform") {
                ReadTransform(value, *go->transform());
            } else {
                Error("unknown key \"" + key + "\"");
            }
        }
        if (const DataValue* comps = o.Find("components")) {
            if (!comps->isArray())
                Error("\"components\" must be an array");
            else
                for (const DataValue& c : comps->AsArray())
                    BuildComponent(c, *go);
        }
        // Cleared so that errors about the children are not blamed on the last component.
        component_.clear();
        fieldPath.clear();
        if (const DataValue* children = o.Find("children")) {
            if (!children->isArray())
                Error("\"children\" must be an array");
            else
                for (const DataValue& c : children->AsArray())
                    BuildObject(c, go);
        }
        objectPath_ = savedPath;
        return go;
    }

    // An object made from a template file: a dormant copy of the template's
    // tree, whose name, tag, layer, pose, components and children the entry may
    // then set or add to.
    GameObject* PlaceTemplate(const DataValue& templateName, GameObject* parent) {
        if (!templateName.isString() || templateName.AsString().empty()) {
            Error("\"template\" must be a template name");
            return nullptr;
        }
        std::string why;
        auto prefab = Assets::Load<Prefab>(templateName.AsString(), &why);
        if (!prefab || !prefab->root()) {
            Error(why.empty() ? "unknown template \"" + templateName.AsString() + "\"" : why);
            return nullptr;
        }
        return World::current()->CloneDormant(*prefab->root(), parent, sceneId_);
    }

    // Accepts a known layer name or a whole number: 8 passes, 8.5 and 32 do not. The range is
    // tested before the cast to int, which would be undefined for a huge number.
    void ReadLayer(const DataValue& value, GameObject& go) {
        if (value.isString()) {
            int layer = LayerMask::NameToLayer(value.AsString());
            if (layer < 0)
                Error("unknown layer \"" + value.AsString() + "\"");
            else
                go.SetLayer(layer);
        } else if (value.isNumber() && value.AsNumber() >= 0 && value.AsNumber() <= 31 &&
                   value.AsNumber() == static_cast<int>(value.AsNumber())) {
            go.SetLayer(static_cast<int>(value.AsNumber()));
        } else {
            Error("\"layer\" must be a layer name or a number 0..31");
        }
    }

    // Fields that are absent keep what the object already has, which for a copied template is the
    // template's pose. The value is applied only if its codec succeeds.
    void ReadTransform(const DataValue& value, Transform& t) {
        if (!value.isObject()) {
            Error("\"transform\" must be an object");
            return;
        }
        component_ = "Transform";
        for (const auto& [key, v] : value.AsObject()) {
            // Set before the codec runs, so that an error it reports through this context names
            // the field.
            fieldPath = key;
            if (key == "position") {
                Vector3 p;
                if (CodecOf<Vector3>().Read(v, &p, *this)) t.SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q;
                if (CodecOf<Quaternion>().Read(v, &q, *this)) t.SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 s;
                if (CodecOf<Vector3>().Read(v, &s, *this)) t.SetLocalScale(s);
            } else {
                Error("unknown field");
            }
        }
        component_.clear();
        fieldPath.clear();
    }

    void BuildComponent(const DataValue& c, GameObject& go) {
        component_.clear();
        fieldPath.clear();
        if (!c.isObject()) {
            Error("a component must be an object");
            return;
        }
        const DataValue* typeName = c.Find("type");
        if (!typeName || !typeName->isString()) {
            Error("a component needs a \"type\" name");
            return;
        }
        component_ = typeName->AsString();
        const ComponentType* type = ComponentRegistry::Find(component_);
        // Tested before AddComponent, so that only a registered type with a create function gets
        // that far.
        if (!type || !type->create) {
            Error("unknown component type");
            return;
        }
        // No search is made for a component the template already brought: an entry asks for a new
        // one and does not adjust the old.
        Component* comp = go.AddComponent(component_);
        for (const auto& [key, value] : c.AsObject()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (value.isBool())
                    comp->SetEnabled(value.AsBool());
                else
                    Error("\"enabled\" must be true or false");
            } else if (key == "fields") {
                // The values go to whatever fieldsOwner returns for the component; do not assume
                // that it is comp itself.
                ReadFields(*type->fields, value, type->fieldsOwner(comp), *this);
            } else {
                Error("unknown key \"" + key + "\"");
            }
        }
    }

    // "/Car/Wheel" and "Car/Wheel" mean the same: "Car" is matched against the root names and
    // "Wheel" is looked up below that root. When several roots share the name, a bare "Car" gives
    // the first, while a longer path tries each in turn until one contains the rest.
    GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->name != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1)))
                return t->gameObject();
        }
        return nullptr;
    }

    // Puts back the cursor saved with each reference so that errors name the field which holds it.
    // A failure does not stop the loop, and the remaining references are still checked.
    void ResolveReferences(const std::vector<GameObject*>& roots) {
        for (Pending& p : pending_) {
            objectPath_ = p.objectPath;
            component_ = p.component;
            fieldPath = p.field;
            GameObject* target = FindByPath(roots, p.path);
            std::string why;
            if (!target)
                Error("reference \"" + p.path + "\" leads nowhere");
            else if (!p.assign(target, &why))
                Error("reference \"" + p.path + "\": " + why);
        }
        objectPath_.clear();
        component_.clear();
        fieldPath.clear();
    }

    std::string label_;
    int sceneId_;
    std::string objectPath_;
    std::string component_;
    std::vector<std::string> errors_;
    std::vector<Pending> pending_;
};

// Failures before a Builder exists are worded here with the same label, the bare file name, in
// front. The World is not touched until the text has parsed.
SceneFile::Result ParseAndBuild(const std::filesystem::path& path, int sceneId, bool single) {
    std::string label = path.filename().string();
    std::string error;
    auto text = ReadWholeFile(path, &error);
    SceneFile::Result result;
    if (!text) {
        result.errors.push_back(label + ": cannot be read (" + error + ")");
        return result;
    }
    auto value = DataValue::Parse(*text, &error);
    if (!value) {
        result.errors.push_back(label + ": not valid JSON (" + error + ")");
        return result;
    }
    return Builder(label, sceneId).Run(*value, single);
}

}

// Passing false means that even a scene with one object must list it in an "objects" array.
SceneFile::Result SceneFile::Build(const DataValue& file, std::string_view label, int sceneId) {
    return Builder(label, sceneId).Run(file, false);
}

SceneFile::Result SceneFile::BuildFromPath(const std::filesystem::path& path, int sceneId) {
    return ParseAndBuild(path, sceneId, false);
}

// The tree is built under the template scene id, apart from the ordinary scenes, and must have
// exactly one root.
SceneFile::Result SceneFile::BuildTemplate(const std::filesystem::path& path) {
    return ParseAndBuild(path, World::kTemplateScene, true);
}

}
