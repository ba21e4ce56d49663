/*
 * Converts between JSON text and the DataValue tree, with the JSON library kept inside this code.
 * Parse checks size and nesting before FromJson walks the result recursively, and ReadObjectFile
 * adds file reading and the demand for an object on top. ToJson goes the other way through
 * ToJsonValue. Object members stay in a plain list, so their order survives both directions and
 * lookup is a linear search.
 */
#include "platform/core/DataValue.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

DataValue FromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return DataValue(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // All numbers become doubles, so integers beyond 2^53 may be rounded: 9007199254740993
            // is read as 9007199254740992.
            return DataValue(j.get<double>());
        case Json::value_t::string:
            return DataValue(j.get<std::string>());
        case Json::value_t::array: {
            DataValue::Array a;
            a.reserve(j.size());
            for (const auto& e : j)
                a.push_back(FromJson(e));
            return DataValue(std::move(a));
        }
        case Json::value_t::object: {
            DataValue::Members m;
            m.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it)
                m.emplace_back(it.key(), FromJson(*it));
            return DataValue(std::move(m));
        }
        default:
            return DataValue();
    }
}

Json ToJsonValue(const DataValue& v) {
    // kind() is the index of the held alternative, so the As call in each case matches it; a
    // mismatch would throw std::bad_variant_access.
    switch (v.kind()) {
        case DataValue::Kind::Null:
            return nullptr;
        case DataValue::Kind::Bool:
            return v.AsBool();
        case DataValue::Kind::Number: {
            // The bound below lies just under 2^53, so the cast to an integer is exact and cannot
            // overflow. 3.0 is written as 3, while 2.5 stays a double.
            double n = v.AsNumber();
            // Whole numbers are written without a fraction; -0 keeps its sign.
            if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 9.0e15 &&
                !(n == 0.0 && std::signbit(n)))
                return static_cast<long long>(n);
            // Fractions, very large values and -0 come here, as do infinities and NaN, which the
            // library writes as null.
            return n;
        }
        case DataValue::Kind::String:
            return v.AsString();
        case DataValue::Kind::Array: {
            Json a = Json::array();
            for (const auto& e : v.AsArray())
                a.push_back(ToJsonValue(e));
            return a;
        }
        case DataValue::Kind::Object: {
            Json o = Json::object();
            for (const auto& [k, e] : v.AsObject())
                o[k] = ToJsonValue(e);
            return o;
        }
    }
    return nullptr;
}
}

std::optional<DataValue> DataValue::Parse(std::string_view json, std::string* error, int maxDepth) {
    // Checked before any parsing, so an oversized text costs no tree. Exactly 67108864 bytes still
    // passes.
    if (json.size() > kMaxTextBytes) {
        if (error)
            *error = "the text is " + std::to_string(json.size()) + " bytes, more than the " +
                     std::to_string(kMaxTextBytes / (1024 * 1024)) + " MiB a data file may hold";
        return std::nullopt;
    }
    // Values nested deeper than the limit are dropped while parsing (the reader
    // and the tree walks that follow recurse once per level) and the text is refused.
    bool tooDeep = false;
    Json::parser_callback_t limitDepth = [&tooDeep, maxDepth](int depth, Json::parse_event_t event,
                                                              Json&) {
        // The outermost container is reported at depth 0, so maxDepth counts the containers
        // allowed inside one another: with a limit of 1, [1] passes and [[1]] is refused.
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= maxDepth) {
            tooDeep = true;
            return false;
        }
        // After the first value that is too deep nothing more is kept, since the result will be
        // thrown away.
        return !tooDeep;
    };
    // The last two arguments turn exceptions off, so bad text gives a discarded value, and let
    // comments in the text be skipped.
    Json parsed = Json::parse(json.begin(), json.end(), limitDepth, false, true);
    // Tested before is_discarded, because dropped values can leave a discarded result too and the
    // caller would then get a syntax message.
    if (tooDeep) {
        if (error) *error = "values are nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    if (parsed.is_discarded()) {
        // Parse again with exceptions to get the library's description of where.
        if (error) {
            try {
                // Comments are allowed here as well, so the second parse fails for the same reason
                // as the first. It runs only when the caller wants the message.
                Json again = Json::parse(json.begin(), json.end(), nullptr, true, true);
                (void)again;
                *error = "not valid JSON";
            } catch (const Json::exception& e) {
                *error = e.what();
            }
        }
        return std::nullopt;
    }
    return FromJson(parsed);
}

std::string DataValue::ToJson(int indent) const {
    // Text that is not valid UTF-8 is written with replacement characters rather
    // than refused, so a stray byte in a name cannot stop a file being saved.
    return ToJsonValue(*this).dump(indent, ' ', false, Json::error_handler_t::replace);
}

// The names carry their article so they fit into a sentence, and they view string literals, so
// they stay valid.
std::string_view DataValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

std::optional<DataValue> DataValue::ReadObjectFile(const std::filesystem::path& file,
                                                   std::string* error) {
    // A read failure leaves its reason in `error` directly; only the later failures get the file
    // name put in front here.
    auto text = ReadWholeFile(file, error);
    if (!text) return std::nullopt;
    std::string parseError;
    auto value = Parse(*text, &parseError);
    if (!value || !value->isObject()) {
        if (error) *error = file.string() + ": " + (value ? "expected an object" : parseError);
        return std::nullopt;
    }
    return value;
}

// Returns the first member with the key, or null when this is not an object. The pointer refers
// into the member list, so adding a member may invalidate it.
const DataValue* DataValue::Find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (const auto& [k, v] : AsObject())
        if (k == key) return &v;
    return nullptr;
}

void DataValue::Set(std::string key, DataValue value) {
    // Any other kind of value, null included, is discarded and replaced by an empty object.
    if (!isObject()) value_ = Members{};
    for (auto& [k, v] : AsObject()) {
        if (k == key) {
            // Overwriting in place keeps the member's position: setting a to 3 in {"a":1,"b":2}
            // gives {"a":3,"b":2}.
            v = std::move(value);
            return;
        }
    }
    AsObject().emplace_back(std::move(key), std::move(value));
}

}
