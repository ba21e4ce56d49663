#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A small JSON-shaped value tree. Scene, template and asset files are parsed
// into it once (the JSON library stays inside the loader), and component
// fields read from and write to it through their reflected field lists.
class DataValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<DataValue>;
    using Member = std::pair<std::string, DataValue>;
    using Members = std::vector<Member>;

    DataValue() = default;
    DataValue(std::nullptr_t) {}
    DataValue(bool b) : value_(b) {}
    DataValue(int n) : value_(static_cast<double>(n)) {}
    DataValue(float n) : value_(static_cast<double>(n)) {}
    DataValue(double n) : value_(n) {}
    DataValue(const char* s) : value_(std::string(s)) {}
    DataValue(std::string s) : value_(std::move(s)) {}
    DataValue(std::string_view s) : value_(std::string(s)) {}
    DataValue(Array a) : value_(std::move(a)) {}
    DataValue(Members m) : value_(std::move(m)) {}
    static DataValue MakeArray() { return DataValue(Array{}); }
    static DataValue MakeObject() { return DataValue(Members{}); }

    // Data files nest a few levels; anything deeper than this is damage.
    static constexpr int kMaxDepth = 256;
    // The largest JSON text read (bytes); the biggest track mesh is a few MiB.
    static constexpr std::size_t kMaxTextBytes = std::size_t{64} * 1024 * 1024;

    // Parses JSON text; on failure returns nullopt and a message with the position.
    // Texts over kMaxTextBytes or nested deeper than kMaxDepth are refused.
    // A reader may ask for a lower nesting limit.
    static std::optional<DataValue> Parse(std::string_view json, std::string* error,
                                          int maxDepth = kMaxDepth);
    // Reads a JSON file whose top level must be an object; on failure returns
    // nullopt and a message that names the file.
    static std::optional<DataValue> ReadObjectFile(const std::filesystem::path& file,
                                                   std::string* error);
    std::string ToJson(int indent = 2) const;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    static std::string_view KindName(Kind kind);

    bool AsBool() const { return std::get<bool>(value_); }
    double AsNumber() const { return std::get<double>(value_); }
    const std::string& AsString() const { return std::get<std::string>(value_); }
    const Array& AsArray() const { return std::get<Array>(value_); }
    Array& AsArray() { return std::get<Array>(value_); }
    const Members& AsObject() const { return std::get<Members>(value_); }
    Members& AsObject() { return std::get<Members>(value_); }

    // Member lookup that tells absent members (null pointer) from null values.
    const DataValue* Find(std::string_view key) const;
    DataValue* Find(std::string_view key) {
        return const_cast<DataValue*>(std::as_const(*this).Find(key));
    }
    void Set(std::string key, DataValue value);
    void Push(DataValue value) { AsArray().push_back(std::move(value)); }

private:
    std::variant<std::nullptr_t, bool, double, std::string, Array, Members> value_;
};

}
