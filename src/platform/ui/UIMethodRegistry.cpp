/*
 * Keeps a process-wide table from "Component.Method" strings to callables and runs the UI calls
 * that scene files name. Registration fills the table; a call looks up its entry, picks the fixed
 * or the event's argument and invokes the entry on the target object. Failures end in a log line,
 * not an error to the caller.
 */
#include "platform/ui/UIMethodRegistry.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Debug.h"

namespace engine::ui {

namespace {

std::string Key(std::string_view component, std::string_view method) {
    std::string k(component);
    k.push_back('.');
    k.append(method);
    return k;
}

// The table is a function-local static, built on first use, so registrations running during static
// initialisation find it ready whatever the order of source files.
std::unordered_map<std::string, UIMethodRegistry::Entry>& Table() {
    static std::unordered_map<std::string, UIMethodRegistry::Entry> table = [] {
        std::unordered_map<std::string, UIMethodRegistry::Entry> t;
        t.emplace("GameObject.SetActive",
                  UIMethodRegistry::Entry{"GameObject", "SetActive", UIArgument::Kind::Bool,
                                          [](GameObject& go, const UIArgument& arg) {
                                              go.SetActive(arg.boolValue);
                                              // Needs no component lookup, so it cannot report a
                                              // missing one.
                                              return true;
                                          }});
        return t;
    }();
    return table;
}

}

std::string_view UIArgument::KindName(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "no argument";
        case Kind::Int:
            return "an int";
        case Kind::Float:
            return "a float";
        case Kind::String:
            return "a string";
        case Kind::Bool:
            return "a bool";
    }
    return "?";
}

void UIMethodRegistry::Add(Entry entry) {
    // The key is built first because the next line moves the entry away. Registering the same pair
    // again replaces the earlier entry.
    std::string key = Key(entry.component, entry.method);
    Table().insert_or_assign(std::move(key), std::move(entry));
}

const UIMethodRegistry::Entry* UIMethodRegistry::Find(std::string_view component,
                                                      std::string_view method) {
    auto it = Table().find(Key(component, method));
    // The pointer survives later insertions, since unordered_map does not move its elements when
    // it rehashes.
    return it == Table().end() ? nullptr : &it->second;
}

void UIMethodRegistry::Call(const UIPersistentCall& call, const UIArgument* eventValue) {
    GameObject* target = call.target.get();
    if (!target) return;
    const Entry* entry = Find(call.component, call.method);
    if (!entry) {
        Debug::LogError("UI event: no method " + Key(call.component, call.method) +
                        " is registered");
        return;
    }
    // The event's value is used only if its kind equals the method's parameter. A dynamic call
    // bound to an int method, fired with a float, gets the authored argument instead.
    const UIArgument& arg = call.dynamic && eventValue && eventValue->kind == entry->parameter
                                ? *eventValue
                                : call.argument;
    if (!entry->invoke(*target, arg)) {
        // Once per object and method, so a broken button does not flood the log.
        static std::unordered_set<std::string> reported;
        std::string what = target->path() + " " + Key(call.component, call.method);
        if (reported.insert(what).second)
            Debug::LogError("UI event: " + target->path() + " has no " + call.component + " for " +
                            call.method);
    }
}

}
