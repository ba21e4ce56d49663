/*
 * Converts one authored event call between scene data and UIPersistentCall. Reading first collects
 * the members, then looks the method up in the registry, whose parameter kind decides how the
 * argument is checked, and last defers finding the target object. A failed check reports through
 * the load context and returns false.
 */
#include "platform/ui/UIEvent.h"

#include <cmath>

namespace engine::ui::detail {

bool ReadPersistentCall(const DataValue& in, UIPersistentCall& call, UIArgument::Kind eventKind,
                        LoadContext& ctx) {
    if (!in.isObject()) {
        engine::detail::ReportKind(in, "a call object", ctx);
        return false;
    }
    // Members may come in any order, and the argument cannot be checked before the method is
    // known, so both are only remembered here.
    const DataValue* target = nullptr;
    const DataValue* argument = nullptr;
    for (const auto& [key, value] : in.AsObject()) {
        if (key == "target") {
            target = &value;
        } else if (key == "component" || key == "method") {
            if (!value.isString()) {
                engine::detail::ReportKind(value, "a name", ctx);
                return false;
            }
            (key == "component" ? call.component : call.method) = value.AsString();
        } else if (key == "argument") {
            argument = &value;
        } else if (key == "dynamic") {
            if (!value.isBool()) {
                engine::detail::ReportKind(value, "a boolean", ctx);
                return false;
            }
            call.dynamic = value.AsBool();
        } else {
            // Unknown keys are errors, so a misspelled member does not go unnoticed.
            ctx.Error("unknown member \"" + key + "\" of a UI event call");
            return false;
        }
    }
    if (!target || !target->isString() || target->AsString().empty()) {
        ctx.Error("a UI event call needs a \"target\" object path");
        return false;
    }
    if (call.component.empty() || call.method.empty()) {
        ctx.Error("a UI event call needs \"component\" and \"method\" names");
        return false;
    }
    const UIMethodRegistry::Entry* entry = UIMethodRegistry::Find(call.component, call.method);
    if (!entry) {
        ctx.Error("no UI method " + call.component + "." + call.method + " is registered");
        return false;
    }
    // The kinds must match exactly: a float event cannot drive a method that takes an int.
    if (call.dynamic && entry->parameter != eventKind) {
        ctx.Error(call.component + "." + call.method + " takes " +
                  std::string(UIArgument::KindName(entry->parameter)) + ", the event passes " +
                  std::string(UIArgument::KindName(eventKind)));
        return false;
    }
    call.argument = {};
    call.argument.kind = entry->parameter;
    // A dynamic call ignores an authored argument. A missing one is accepted too and leaves the
    // default value of the method's kind.
    if (argument && !call.dynamic) {
        bool ok = false;
        switch (entry->parameter) {
            // ok stays false, so giving an argument to a method that takes none is an error.
            case UIArgument::Kind::None:
                break;
            case UIArgument::Kind::Int:
                // Accepts whole numbers with a magnitude below 2^31: 3.0 passes, 3.5 does not. The
                // range is checked before the cast, which would be undefined for a value that does
                // not fit.
                ok = argument->isNumber() && std::isfinite(argument->AsNumber()) &&
                     argument->AsNumber() == std::floor(argument->AsNumber()) &&
                     std::abs(argument->AsNumber()) < 2147483648.0;
                if (ok) call.argument.intValue = static_cast<int>(argument->AsNumber());
                break;
            case UIArgument::Kind::Float:
                ok = argument->isNumber() && std::isfinite(argument->AsNumber());
                if (ok) call.argument.floatValue = static_cast<float>(argument->AsNumber());
                break;
            case UIArgument::Kind::String:
                ok = argument->isString();
                if (ok) call.argument.stringValue = argument->AsString();
                break;
            case UIArgument::Kind::Bool:
                ok = argument->isBool();
                if (ok) call.argument.boolValue = argument->AsBool();
                break;
        }
        if (!ok) {
            ctx.Error(call.component + "." + call.method + " takes " +
                      std::string(UIArgument::KindName(entry->parameter)) +
                      "; the \"argument\" does not fit");
            return false;
        }
    }
    // The callback keeps a pointer to the call, so the call must stay at its address until the
    // reference is resolved. The codec therefore resizes its vector once, before reading the
    // elements; growing it in between would leave the pointer dangling.
    UIPersistentCall* out = &call;
    ctx.DeferReference(target->AsString(), [out](GameObject* go, std::string*) {
        out->target = Ref<GameObject>(go);
        return true;
    });
    return true;
}

DataValue WritePersistentCall(const UIPersistentCall& call) {
    DataValue o = DataValue::MakeObject();
    o.Set("target", call.target ? DataValue(call.target->path()) : DataValue(nullptr));
    o.Set("component", call.component);
    o.Set("method", call.method);
    // The flag is written only when set, and the argument is then left out, since reading would
    // ignore it.
    if (call.dynamic) {
        o.Set("dynamic", true);
    } else {
        switch (call.argument.kind) {
            // Nothing is written, as reading rejects an argument for such a method.
            case UIArgument::Kind::None:
                break;
            case UIArgument::Kind::Int:
                o.Set("argument", call.argument.intValue);
                break;
            case UIArgument::Kind::Float:
                o.Set("argument", call.argument.floatValue);
                break;
            case UIArgument::Kind::String:
                o.Set("argument", call.argument.stringValue);
                break;
            case UIArgument::Kind::Bool:
                o.Set("argument", call.argument.boolValue);
                break;
        }
    }
    return o;
}

}
