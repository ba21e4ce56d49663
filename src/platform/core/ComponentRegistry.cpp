/*
 * Keeps the process-wide table of component types that Register fills and both Find overloads
 * read, by name or by C++ type. Entries are never removed, so the pointers handed out stay good
 * until the table is destroyed at exit.
 */
#include "platform/core/ComponentRegistry.h"

#include <map>

namespace engine {

namespace {
// `types` owns the entries and the other three point into them; each entry has its own allocation,
// so growth of the vector does not move it.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::map<std::type_index, const ComponentType*> byType;
    std::vector<const ComponentType*> all;
};
Registry& registry() {
    static Registry r;
    return r;
}
}

void ComponentRegistry::Add(ComponentType type) {
    Registry& r = registry();
    if (r.byName.count(type.name)) return;  // registering twice is harmless
    auto owned = std::make_unique<ComponentType>(std::move(type));
    const ComponentType* raw = owned.get();
    r.byName.emplace(raw->name, raw);
    // A class registered under a second name keeps its first entry here, because emplace does not
    // overwrite.
    r.byType.emplace(raw->type, raw);
    r.all.push_back(raw);
    r.types.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = registry().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& m = registry().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<const ComponentType*>& ComponentRegistry::All() {
    return registry().all;
}

const std::vector<FieldInfo>& ComponentRegistry::NoFields() {
    static const std::vector<FieldInfo> none;
    return none;
}

}
