#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace engine {

// A registered component class: its name in scene files, how to make and copy
// one, and its field list.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<void*(Component*)> fieldsOwner;  // the component as its own class
    const std::vector<FieldInfo>* fields = nullptr;
};

class ComponentRegistry {
public:
    // Registers T under `name`. T lists its fields in `static void Reflect(FieldList<T>&)`;
    // a class without fields may leave it out.
    template <class T>
    static void Register(std::string name) {
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>)
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        t.clone = [](const Component& original) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(original)));
        };
        t.fieldsOwner = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (Reflectable<T>)
            t.fields = &FieldsOf<T>();
        else
            t.fields = &NoFields();
        Add(std::move(t));
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const std::vector<const ComponentType*>& All();

private:
    static void Add(ComponentType type);
    static const std::vector<FieldInfo>& NoFields();
};

}
