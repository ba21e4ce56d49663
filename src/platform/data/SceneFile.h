#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"

namespace engine {

class GameObject;

// Builds object trees from scene and template files:
//
//   { "objects": [ { "name": "Race Manager", "tag": "Untagged", "layer": "Default",
//                    "active": true,
//                    "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0],
//                                   "scale": [1, 1, 1] },
//                    "components": [ { "type": "RaceManager", "enabled": true,
//                                      "fields": { "totalLaps": 3,
//                                                  "pathContainer": "Track/Circuit" } } ],
//                    "children": [ ... ] } ] }
//
// A template file holds one object at the top instead of "objects". An entry
// with "template": "NAME" places a copy of assets/prefabs/NAME.json there (named
// after the template unless it gives a "name"); its other keys set the copy's
// tag, layer, active flag and pose and add components and children. Object
// references are paths from a root of the same file; references inside a
// template point into its copy. The trees are built
// dormant; nothing wakes until the caller activates them. A file with any
// error builds nothing and returns one message per problem, each naming the
// file, the object path, the component and the field.
class SceneFile {
public:
    struct Result {
        std::vector<GameObject*> roots;
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
        std::string message() const;
    };

    // A file read and parsed, not yet built: safe to make on any thread.
    struct Parsed {
        std::string label;  // the file name, for messages
        std::optional<DataValue> file;
        std::string error;  // why there is no file
    };
    static Parsed Read(const std::filesystem::path& path);

    // A scene built a root object at a time, for loading over several frames.
    // The built trees stay dormant; Finish resolves references and hands them
    // over (or destroys them all on any error). Dropped before Finish, it
    // destroys what it built.
    class Staged {
    public:
        Staged(DataValue file, std::string label, int sceneId);
        ~Staged();
        Staged(const Staged&) = delete;
        int rootCount() const;
        int builtCount() const;
        bool allBuilt() const;
        void BuildNext();
        Result Finish();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };

    static Result Build(const DataValue& file, std::string_view label, int sceneId);
    static Result BuildFromPath(const std::filesystem::path& path, int sceneId);
    // A template: a single root object (or an "objects" list of exactly one).
    static Result BuildTemplate(const std::filesystem::path& path);
};

}
