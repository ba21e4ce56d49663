/*
 * Moves values between DataValue trees and C++ fields through lists of FieldInfo, each pairing an
 * accessor with a codec. ReadFields goes by the input's keys, lets the matching codec store into
 * the owner, then checks the declared range. Nested records and vectors pass through the same
 * codecs, and ctx.fieldPath grows with the depth so that messages name the exact place. A bad
 * field is reported and reading goes on with the next key, so one load can report several errors.
 */
#include "platform/core/Reflect.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace engine {

namespace detail {

void ReportKind(const DataValue& in, std::string_view expected, LoadContext& ctx) {
    ctx.Error("expected " + std::string(expected) + ", got " +
              std::string(DataValue::KindName(in.kind())));
}

// Stores into out before the finite check, so callers pass a local and copy it to the field only
// on success.
bool ReadNumber(const DataValue& in, double& out, LoadContext& ctx) {
    if (!in.isNumber()) {
        ReportKind(in, "a number", ctx);
        return false;
    }
    out = in.AsNumber();
    if (!std::isfinite(out)) {
        ctx.Error("expected a finite number");
        return false;
    }
    return true;
}

bool ReadFloats(const DataValue& in, float* out, int count, LoadContext& ctx) {
    if (!in.isArray() || static_cast<int>(in.AsArray().size()) != count) {
        ctx.Error("expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        double d = 0;
        if (!ReadNumber(in.AsArray()[i], d, ctx)) return false;
        // Checked while still a double: 1e39 is finite there but above the float maximum of about
        // 3.4e38.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            ctx.Error("expected numbers within the range of a float");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Meant for a value already found out of range, so at least one bound is finite. A range of 0 to
// infinity gives "at least 0".
std::string RangeText(const FieldMeta& meta) {
    const auto text = [](float v) { return DataValue(v).ToJson(0); };
    if (!std::isfinite(meta.min)) return "expected a number of at most " + text(meta.max);
    if (!std::isfinite(meta.max)) return "expected a number of at least " + text(meta.min);
    return "expected a number from " + text(meta.min) + " to " + text(meta.max);
}

DataValue WriteFloats(const float* values, int count) {
    DataValue a = DataValue::MakeArray();
    for (int i = 0; i < count; ++i)
        a.Push(static_cast<double>(values[i]));
    return a;
}

std::string PathOf(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go->path();
    if (auto* c = dynamic_cast<const Component*>(object))
        return c->gameObject() ? c->gameObject()->path() : std::string();
    return {};
}

}

// The array length picks the form: four numbers are a quaternion, and everything else goes to the
// three-number reader, whose error therefore asks for 3 numbers. The field changes only once all
// numbers have been read.
bool Codec<Quaternion>::Read(const DataValue& in, void* f, LoadContext& ctx) const {
    float v[4] = {0, 0, 0, 1};
    if (in.isArray() && in.AsArray().size() == 4) {
        if (!detail::ReadFloats(in, v, 4, ctx)) return false;
        *static_cast<Quaternion*>(f) = Quaternion::Normalize(Quaternion(v[0], v[1], v[2], v[3]));
        return true;
    }
    if (!detail::ReadFloats(in, v, 3, ctx)) return false;
    *static_cast<Quaternion*>(f) = Quaternion::Euler(v[0], v[1], v[2]);
    return true;
}

DataValue Codec<Quaternion>::Write(const void* f) const {
    Vector3 e = static_cast<const Quaternion*>(f)->eulerAngles();
    float v[3] = {e.x, e.y, e.z};
    return detail::WriteFloats(v, 3);
}

bool ReadFields(const std::vector<FieldInfo>& fields, const DataValue& in, void* owner,
                LoadContext& ctx) {
    if (!in.isObject()) {
        detail::ReportKind(in, "an object of fields", ctx);
        return false;
    }
    // Kept so that each key extends the caller's path and not the previous key's, as in "wheels"
    // then "wheels.radius"; it is put back at the end.
    std::string base = ctx.fieldPath;
    bool ok = true;
    for (const auto& [key, value] : in.AsObject()) {
        ctx.fieldPath = base.empty() ? key : base + "." + key;
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == key) field = &f;
        if (!field) {
            ctx.Error("unknown field");
            ok = false;
            continue;
        }
        void* target = field->access(owner);
        if (!field->codec->Read(value, target, ctx)) {
            ok = false;
            continue;
        }
        // The stored value is checked, not the input: 0.1 in a float field with a minimum of 0.1f
        // passes, although the double 0.1 is slightly below 0.1f. An out-of-range value is thus
        // already in the field when the error is reported.
        if (std::optional<double> number = field->codec->NumberOf(target);
            number && (*number < field->meta.min || *number > field->meta.max)) {
            ctx.Error(detail::RangeText(field->meta));
            ok = false;
        }
    }
    ctx.fieldPath = base;
    return ok;
}

DataValue WriteFields(const std::vector<FieldInfo>& fields, const void* owner) {
    DataValue out = DataValue::MakeObject();
    for (const auto& f : fields)
        out.Set(f.name, f.codec->Write(f.access(const_cast<void*>(owner))));
    return out;
}

// A reference to something outside the copied tree has no entry in the map and keeps its target.
void RemapFields(const std::vector<FieldInfo>& fields, void* owner, const CloneMap& map) {
    for (const auto& f : fields)
        if (f.codec->holdsReferences()) f.codec->Remap(f.access(owner), map);
}

}
