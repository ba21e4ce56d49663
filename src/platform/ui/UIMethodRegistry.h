#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine::ui {

// The argument of an authored event call: none, or one int, float, string or
// bool, either fixed in the scene file or passed on from the event.
struct UIArgument {
    enum class Kind { None, Int, Float, String, Bool };
    Kind kind = Kind::None;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool boolValue = false;

    static UIArgument Of(int v) { return {Kind::Int, v, 0, {}, false}; }
    static UIArgument Of(float v) { return {Kind::Float, 0, v, {}, false}; }
    static UIArgument Of(std::string v) { return {Kind::String, 0, 0, std::move(v), false}; }
    static UIArgument Of(bool v) { return {Kind::Bool, 0, 0, {}, v}; }
    static std::string_view KindName(Kind kind);
};

// One listener of a UI event written in a scene file: a method of a component
// on a target object, by name, resolved through UIMethodRegistry.
//   { "target": "Race UI", "component": "RaceUI", "method": "PauseResume" }
//   { "target": "Race UI", "component": "RaceUI", "method": "StartCountDown", "argument": 3 }
//   { "target": "Options/Volume", "component": "MenuManager", "method": "SetVolume",
//     "dynamic": true }   (passes the event's own value, e.g. a slider's)
struct UIPersistentCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    UIArgument argument;   // fixed argument (kind None for a method without one)
    bool dynamic = false;  // pass the event's value instead of `argument`
};

// Game methods that scene files may bind UI events to, by component type name
// and method name. Register next to the component's own registration:
//   UIMethodRegistry::Register<RaceUI>("RaceUI", "PauseResume", &RaceUI::PauseResume);
//   UIMethodRegistry::Register<RaceUI>("RaceUI", "StartCountDown", &RaceUI::StartCountDown);
// Methods take no argument or one int, float, string or bool; a result is
// ignored. "GameObject.SetActive" (bool) is built in.
class UIMethodRegistry {
public:
    using Invoker = std::function<bool(GameObject& target, const UIArgument& argument)>;

    struct Entry {
        std::string component;
        std::string method;
        UIArgument::Kind parameter = UIArgument::Kind::None;
        // Calls the method on the target's component; false when the target has
        // no such component.
        Invoker invoke;
    };

    template <class T, class R>
    static void Register(std::string component, std::string method, R (T::*fn)()) {
        Add({std::move(component), std::move(method), UIArgument::Kind::None,
             [fn](GameObject& go, const UIArgument&) {
                 T* c = go.GetComponent<T>();
                 if (!c) return false;
                 (c->*fn)();
                 return true;
             }});
    }
    template <class T, class R, class A>
    static void Register(std::string component, std::string method, R (T::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<P, int> || std::is_same_v<P, float> ||
                          std::is_same_v<P, std::string> || std::is_same_v<P, bool>,
                      "UI event methods take int, float, std::string or bool");
        Add({std::move(component), std::move(method), KindOf<P>(),
             [fn](GameObject& go, const UIArgument& arg) {
                 T* c = go.GetComponent<T>();
                 if (!c) return false;
                 if constexpr (std::is_same_v<P, int>)
                     (c->*fn)(arg.intValue);
                 else if constexpr (std::is_same_v<P, float>)
                     (c->*fn)(arg.floatValue);
                 else if constexpr (std::is_same_v<P, std::string>)
                     (c->*fn)(arg.stringValue);
                 else
                     (c->*fn)(arg.boolValue);
                 return true;
             }});
    }

    static const Entry* Find(std::string_view component, std::string_view method);
    // Runs an authored call; `eventValue` is the event's own value for dynamic
    // calls. A missing target is skipped; a target without the component is
    // reported once per call site.
    static void Call(const UIPersistentCall& call, const UIArgument* eventValue);

    template <class P>
    static constexpr UIArgument::Kind KindOf() {
        if constexpr (std::is_same_v<P, int>)
            return UIArgument::Kind::Int;
        else if constexpr (std::is_same_v<P, float>)
            return UIArgument::Kind::Float;
        else if constexpr (std::is_same_v<P, std::string>)
            return UIArgument::Kind::String;
        else if constexpr (std::is_same_v<P, bool>)
            return UIArgument::Kind::Bool;
        else
            return UIArgument::Kind::None;
    }

private:
    static void Add(Entry entry);
};

}
