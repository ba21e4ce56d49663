#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

class GameObject;
class Component;

// Maps originals to their copies while a tree is cloned, so that references
// into the copied tree can be pointed at the copy.
struct CloneMap {
    std::unordered_map<const Object*, Object*> copies;
    Object* Find(const Object* original) const {
        auto it = copies.find(original);
        return it == copies.end() ? nullptr : it->second;
    }
};

// What a field reader needs besides the value: where it is (for messages), how
// to resolve object paths once the whole file is built, and where errors go.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Records an error at the current location (file, object, component, field).
    virtual void Error(std::string_view message) = 0;
    // Asks for `path` (an object path within the same file) to be resolved after
    // the file's objects exist; `assign` returns false with a reason when the
    // object found does not fit the field.
    virtual void DeferReference(std::string path,
                                std::function<bool(GameObject*, std::string*)> assign) = 0;
    // Location of the value being read, extended by the field readers.
    std::string fieldPath;
};

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual bool Read(const DataValue& in, void* field, LoadContext& ctx) const = 0;
    virtual DataValue Write(const void* field) const = 0;
    virtual void Remap(void* /*field*/, const CloneMap& /*map*/) const {}
    virtual bool holdsReferences() const { return false; }
    // The value of a number field, so a field's declared range can be checked.
    virtual std::optional<double> NumberOf(const void* /*field*/) const { return std::nullopt; }
};

// Range and unit of a field, for diagnostics and tools. Units are stated as
// text ("m/s", "s", "degrees").
struct FieldMeta {
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();
    const char* unit = "";
};

struct FieldInfo {
    std::string name;
    std::function<void*(void*)> access;  // owner pointer to field pointer
    const FieldCodec* codec = nullptr;
    FieldMeta meta;

    FieldInfo& Range(float lo, float hi) {
        meta.min = lo;
        meta.max = hi;
        return *this;
    }
    FieldInfo& Unit(const char* unit) {
        meta.unit = unit;
        return *this;
    }
};

template <class T>
struct Codec;

template <class T>
const FieldCodec& CodecOf() {
    static const Codec<T> codec;
    return codec;
}

// The one list of a class's fields, in declaration order.
template <class Owner>
class FieldList {
public:
    template <class F>
    FieldInfo& Field(const char* name, F Owner::*member) {
        FieldInfo info;
        info.name = name;
        info.access = [member](void* owner) -> void* {
            return &(static_cast<Owner*>(owner)->*member);
        };
        info.codec = &CodecOf<F>();
        fields_.push_back(std::move(info));
        return fields_.back();
    }
    std::vector<FieldInfo>& fields() { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

// Reads an object of named fields into `owner`; unknown names are errors.
bool ReadFields(const std::vector<FieldInfo>& fields, const DataValue& in, void* owner,
                LoadContext& ctx);
DataValue WriteFields(const std::vector<FieldInfo>& fields, const void* owner);
void RemapFields(const std::vector<FieldInfo>& fields, void* owner, const CloneMap& map);

template <class T>
concept Reflectable = requires(FieldList<T>& list) {
    T::Reflect(list);
};

template <class T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        FieldList<T> list;
        T::Reflect(list);
        return std::move(list.fields());
    }();
    return fields;
}

// Enumerations are written by name. A game enum declares its names with
//   LEANLINE_REFLECT_ENUM(RaceType, {"Circuit", 0}, {"LapKnockout", 1}, ...)
// next to its definition, in the enum's namespace.
struct EnumEntry {
    const char* name;
    int value;
};
#define LEANLINE_REFLECT_ENUM(E, ...)                                    \
    inline std::span<const ::engine::EnumEntry> ReflectEnumEntries(E*) { \
        static const ::engine::EnumEntry entries[] = {__VA_ARGS__};      \
        return entries;                                                  \
    }

template <class E>
std::string_view EnumName(E value) {
    for (const auto& e : ReflectEnumEntries(static_cast<E*>(nullptr)))
        if (e.value == static_cast<int>(value)) return e.name;
    return {};
}
template <class E>
bool EnumFromName(std::string_view name, E& out) {
    for (const auto& e : ReflectEnumEntries(static_cast<E*>(nullptr))) {
        if (name == e.name) {
            out = static_cast<E>(e.value);
            return true;
        }
    }
    return false;
}

namespace detail {
bool ReadNumber(const DataValue& in, double& out, LoadContext& ctx);
bool ReadFloats(const DataValue& in, float* out, int count, LoadContext& ctx);
DataValue WriteFloats(const float* values, int count);
// "expected a number from 0 to 1", for a value outside a field's declared range.
std::string RangeText(const FieldMeta& meta);
void ReportKind(const DataValue& in, std::string_view expected, LoadContext& ctx);
}

template <>
struct Codec<bool> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        if (!in.isBool()) return detail::ReportKind(in, "a boolean", ctx), false;
        *static_cast<bool*>(f) = in.AsBool();
        return true;
    }
    DataValue Write(const void* f) const override { return *static_cast<const bool*>(f); }
};

template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct Codec<N> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        double d = 0;
        if (!detail::ReadNumber(in, d, ctx)) return false;
        if constexpr (std::is_integral_v<N>) {
            if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<N>::min()) ||
                d > static_cast<double>(std::numeric_limits<N>::max())) {
                ctx.Error("expected a whole number in range");
                return false;
            }
        } else if (std::fabs(d) > static_cast<double>(std::numeric_limits<N>::max())) {
            // Narrowing would make it infinite.
            ctx.Error("expected a number within the range of a float");
            return false;
        }
        *static_cast<N*>(f) = static_cast<N>(d);
        return true;
    }
    DataValue Write(const void* f) const override {
        return static_cast<double>(*static_cast<const N*>(f));
    }
    std::optional<double> NumberOf(const void* f) const override {
        return static_cast<double>(*static_cast<const N*>(f));
    }
};

template <>
struct Codec<std::string> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        if (!in.isString()) return detail::ReportKind(in, "a string", ctx), false;
        *static_cast<std::string*>(f) = in.AsString();
        return true;
    }
    DataValue Write(const void* f) const override { return *static_cast<const std::string*>(f); }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        if (in.isString()) {
            if (EnumFromName(in.AsString(), *static_cast<E*>(f))) return true;
            ctx.Error("unknown name \"" + in.AsString() + "\"");
            return false;
        }
        if (in.isNumber()) {
            // Numbers are accepted only as one of the declared values.
            for (const auto& e : ReflectEnumEntries(static_cast<E*>(nullptr))) {
                if (in.AsNumber() == static_cast<double>(e.value)) {
                    *static_cast<E*>(f) = static_cast<E>(e.value);
                    return true;
                }
            }
            ctx.Error("no name has the value " + DataValue(in.AsNumber()).ToJson(0));
            return false;
        }
        detail::ReportKind(in, "a name", ctx);
        return false;
    }
    DataValue Write(const void* f) const override {
        E value = *static_cast<const E*>(f);
        std::string_view name = EnumName(value);
        if (name.empty()) return static_cast<double>(static_cast<int>(value));
        return name;
    }
};

#define LEANLINE_FLOAT_TUPLE_CODEC(Type, Count)                                     \
    template <>                                                                     \
    struct Codec<Type> : FieldCodec {                                               \
        bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {  \
            return detail::ReadFloats(in, reinterpret_cast<float*>(f), Count, ctx); \
        }                                                                           \
        DataValue Write(const void* f) const override {                             \
            return detail::WriteFloats(reinterpret_cast<const float*>(f), Count);   \
        }                                                                           \
    };
LEANLINE_FLOAT_TUPLE_CODEC(Vector2, 2)
LEANLINE_FLOAT_TUPLE_CODEC(Vector3, 3)
LEANLINE_FLOAT_TUPLE_CODEC(Vector4, 4)
LEANLINE_FLOAT_TUPLE_CODEC(Color, 4)
LEANLINE_FLOAT_TUPLE_CODEC(Rect, 4)
#undef LEANLINE_FLOAT_TUPLE_CODEC

// Rotations are authored as Euler angles in degrees, [x, y, z], or as a
// quaternion [x, y, z, w].
template <>
struct Codec<Quaternion> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override;
    DataValue Write(const void* f) const override;
};

template <class T>
struct Codec<std::vector<T>> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        if (!in.isArray()) return detail::ReportKind(in, "an array", ctx), false;
        auto& out = *static_cast<std::vector<T>*>(f);
        out.clear();
        out.reserve(in.AsArray().size());
        std::string base = ctx.fieldPath;
        bool ok = true;
        for (size_t i = 0; i < in.AsArray().size(); ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            out.emplace_back();
            ok = CodecOf<T>().Read(in.AsArray()[i], &out.back(), ctx) && ok;
        }
        ctx.fieldPath = base;
        return ok;
    }
    DataValue Write(const void* f) const override {
        DataValue a = DataValue::MakeArray();
        for (const auto& e : *static_cast<const std::vector<T>*>(f))
            a.Push(CodecOf<T>().Write(&e));
        return a;
    }
    void Remap(void* f, const CloneMap& map) const override {
        if (!CodecOf<T>().holdsReferences()) return;
        for (auto& e : *static_cast<std::vector<T>*>(f))
            CodecOf<T>().Remap(&e, map);
    }
    bool holdsReferences() const override { return CodecOf<T>().holdsReferences(); }
};

// Plain records with their own field list (reward rows, friction curves).
template <Reflectable T>
requires(!std::is_base_of_v<Object, T>) struct Codec<T> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        return ReadFields(FieldsOf<T>(), in, f, ctx);
    }
    DataValue Write(const void* f) const override { return WriteFields(FieldsOf<T>(), f); }
    void Remap(void* f, const CloneMap& map) const override { RemapFields(FieldsOf<T>(), f, map); }
    bool holdsReferences() const override {
        for (const auto& field : FieldsOf<T>())
            if (field.codec->holdsReferences()) return true;
        return false;
    }
};

namespace detail {
// Resolves a found object to the referenced type: the object itself or its
// first component of type T.
template <class T>
T* ResolveReferenceTarget(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>)
        return go;
    else if constexpr (std::is_same_v<T, Transform>)
        return go->transform();
    else
        return go->GetComponent<T>();
}
std::string PathOf(const Object* object);
}

// References to scene objects are written as object paths within the file
// ("Track/Circuit"); null or "" is an empty reference.
template <class T>
struct Codec<Ref<T>> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        auto* ref = static_cast<Ref<T>*>(f);
        if (in.isNull() || (in.isString() && in.AsString().empty())) {
            ref->reset();
            return true;
        }
        if (!in.isString()) return detail::ReportKind(in, "an object path", ctx), false;
        ctx.DeferReference(in.AsString(), [ref](GameObject* go, std::string* why) {
            T* target = detail::ResolveReferenceTarget<T>(go);
            if (!target) {
                *why = "the object has no component of the field's type";
                return false;
            }
            *ref = Ref<T>(target);
            return true;
        });
        return true;
    }
    DataValue Write(const void* f) const override {
        const T* target = static_cast<const Ref<T>*>(f)->get();
        if (!target) return nullptr;
        return detail::PathOf(target);
    }
    void Remap(void* f, const CloneMap& map) const override {
        auto* ref = static_cast<Ref<T>*>(f);
        if (T* target = ref->get())
            if (Object* copy = map.Find(target)) *ref = Ref<T>(static_cast<T*>(copy));
    }
    bool holdsReferences() const override { return true; }
};

}
