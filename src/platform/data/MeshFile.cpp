#include "platform/data/MeshFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"

namespace engine {

namespace {

// Reads the list `key` of `stride` numbers per entry as floats; a missing or
// null list reads as empty.
bool ReadFloats(const DataValue& file, const char* key, std::size_t stride, std::vector<float>& out,
                std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string("\"") + key + "\" " + why;
        return false;
    };
    const DataValue* list = file.Find(key);
    if (!list || list->isNull()) return true;
    if (!list->isArray()) return fail("is not an array");
    out.reserve(list->AsArray().size());
    for (const DataValue& v : list->AsArray()) {
        if (!v.isNumber()) return fail("holds a value that is not a number");
        float f = static_cast<float>(v.AsNumber());
        if (!std::isfinite(f)) return fail("holds a number out of range");
        out.push_back(f);
    }
    if (out.size() % stride != 0)
        return fail("does not hold a multiple of " + std::to_string(stride) + " numbers");
    return true;
}

// Index lists that must name vertices below `count`.
bool ReadIndices(const DataValue& list, std::size_t count, const std::string& what,
                 std::vector<int>& out, std::string* error) {
    if (!list.isArray()) {
        if (error) *error = what + " is not an array";
        return false;
    }
    for (const DataValue& v : list.AsArray()) {
        const double d = v.isNumber() ? v.AsNumber() : -1.0;
        if (d != std::floor(d) || d < 0 || d >= static_cast<double>(count)) {
            if (error) *error = what + " refers to an entry that does not exist";
            return false;
        }
        out.push_back(static_cast<int>(d));
    }
    return true;
}

// The optional submeshes and skin of a drawn mesh.
bool ReadSkin(const DataValue& file, std::size_t count, MeshFile& mesh, std::string* error) {
    if (const DataValue* subs = file.Find("submeshes"); subs && !subs->isNull()) {
        if (!subs->isArray()) {
            if (error) *error = "\"submeshes\" is not an array";
            return false;
        }
        for (const DataValue& s : subs->AsArray()) {
            mesh.submeshes.emplace_back();
            if (!ReadIndices(s, count, "a submesh", mesh.submeshes.back(), error)) return false;
            if (mesh.submeshes.back().size() % 3 != 0) {
                if (error) *error = "a submesh does not hold whole triangles";
                return false;
            }
        }
    }
    if (const DataValue* bones = file.Find("bones"); bones && !bones->isNull()) {
        if (!bones->isArray()) {
            if (error) *error = "\"bones\" is not an array";
            return false;
        }
        for (const DataValue& b : bones->AsArray()) {
            if (!b.isString()) {
                if (error) *error = "\"bones\" holds a value that is not a name";
                return false;
            }
            mesh.bones.push_back(b.AsString());
        }
    }
    std::vector<float> weights;
    if (!ReadFloats(file, "bindposes", 16, mesh.bindposes, error) ||
        !ReadFloats(file, "boneWeights", 8, weights, error))
        return false;
    if (mesh.bindposes.size() != mesh.bones.size() * 16) {
        if (error) *error = "\"bindposes\" does not have one matrix per bone";
        return false;
    }
    if (weights.empty()) return true;
    if (weights.size() != count * 8) {
        if (error) *error = "\"boneWeights\" does not have one entry per vertex";
        return false;
    }
    for (std::size_t v = 0; v < count; ++v) {
        for (std::size_t k = 0; k < 4; ++k) {
            const float index = weights[v * 8 + k], weight = weights[v * 8 + 4 + k];
            if (index != std::floor(index) || index < 0 ||
                index >= static_cast<float>(mesh.bones.size()) || weight < 0) {
                if (error)
                    *error = "\"boneWeights\" entry " + std::to_string(v) +
                             " names a bone that does not exist or weighs less than 0";
                return false;
            }
            mesh.boneIndices.push_back(static_cast<int>(index));
            mesh.boneWeights.push_back(weight);
        }
    }
    return true;
}

// The lists of a mesh file, in the order of kKeys.
constexpr std::array<const char*, 5> kKeys = {"vertices", "normals", "uvs", "colors", "triangles"};
constexpr std::array<std::size_t, 5> kStrides = {3, 3, 2, 4, 3};
using Lists = std::array<std::vector<float>, 5>;

// The quick reader for what the generators write: one object of the five
// number lists (or nulls), numbers as JSON writes them. Anything else (other
// keys, other values, a repeated key, a number out of float range, a
// malformed text) is left to the general reader, which also words the
// errors; the numbers come out exactly as the general reader's (the nearest
// double, then the nearest float).
// Decimal digits that always fit a 64-bit integer, and the powers of ten a
// double holds exactly.
constexpr int kExactDigits = 19;
constexpr int kExactPowers = 22;
constexpr std::array<double, kExactPowers + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

class QuickReader {
public:
    explicit QuickReader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()) {}

    bool Read(Lists& lists) {
        std::array<bool, 5> seen{};
        if (!Take('{')) return false;
        if (Take('}')) return AtEnd();
        for (;;) {
            int key = Key();
            if (key < 0 || seen[key]) return false;
            seen[key] = true;
            if (!Take(':') || !List(lists[key])) return false;
            if (lists[key].size() % kStrides[key] != 0) return false;
            if (Take(',')) continue;
            return Take('}') && AtEnd();
        }
    }

private:
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }
    bool Take(char c) {
        Space();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool AtEnd() {
        Space();
        return p_ == end_;
    }
    int Key() {
        if (!Take('"')) return -1;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\')
            ++p_;
        if (p_ == end_ || *p_ != '"') return -1;
        std::string_view name(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        for (std::size_t i = 0; i < kKeys.size(); ++i)
            if (name == kKeys[i]) return static_cast<int>(i);
        return -1;
    }
    // One number by JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(float& out) {
        const char* start = p_;
        const bool negative = p_ < end_ && *p_ == '-';
        if (negative) ++p_;
        // The digits as one integer and a power of ten, for the exact path.
        std::uint64_t mantissa = 0;
        int significant = 0;
        int exponent = 0;
        auto digits = [&](bool fraction) {
            const char* first = p_;
            for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
                if (mantissa == 0 && *p_ == '0') {
                    if (fraction) --exponent;
                    continue;
                }
                if (++significant <= kExactDigits)
                    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p_ - '0');
                if (fraction) --exponent;
            }
            return p_ != first;
        };
        if (p_ < end_ && *p_ == '0')
            ++p_;
        else if (!digits(false))
            return false;
        if (p_ < end_ && *p_ == '.' && (++p_, !digits(true))) return false;
        bool exact = significant <= kExactDigits;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            const bool down = p_ < end_ && *p_ == '-';
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            const char* first = p_;
            int written = 0;
            for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_)
                if (written < 10000) written = written * 10 + (*p_ - '0');
            if (p_ == first) return false;
            exponent += down ? -written : written;
        }
        double value = 0.0;
        // A mantissa below 2^53 and a power of ten up to 1e22 are both exact
        // doubles, so one multiplication or division rounds correctly: the
        // same nearest double the general reader finds. Anything else goes
        // through from_chars.
        exact = exact && mantissa <= (std::uint64_t{1} << 53) && exponent >= -kExactPowers &&
                exponent <= kExactPowers;
        if (exact) {
            value = static_cast<double>(mantissa);
            if (exponent > 0) value *= kPowersOfTen[exponent];
            if (exponent < 0) value /= kPowersOfTen[-exponent];
            if (negative) value = -value;
        } else {
            auto [ptr, ec] = std::from_chars(start, p_, value);
            if (ec != std::errc() || ptr != p_) return false;
        }
        // A whole number is read as an integer, so "-0" is plain zero.
        if (value == 0.0 && std::find_if(start, p_, [](char ch) {
                                return ch == '.' || ch == 'e' || ch == 'E';
                            }) == p_)
            value = 0.0;
        out = static_cast<float>(value);
        return std::isfinite(out);
    }
    bool List(std::vector<float>& out) {
        Space();
        if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
            p_ += 4;
            return true;
        }
        if (!Take('[')) return false;
        if (Take(']')) return true;
        for (;;) {
            Space();
            float f = 0.0f;
            if (!Number(f)) return false;
            out.push_back(f);
            if (Take(',')) continue;
            return Take(']');
        }
    }

    const char* p_;
    const char* end_;
};

// The five lists by the general reader; false with the error.
bool ReadLists(const DataValue& file, Lists& lists, std::string* error) {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (!ReadFloats(file, kKeys[i], kStrides[i], lists[i], error)) return false;
    return true;
}

}

std::optional<MeshFile> MeshFile::Parse(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<MeshFile> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The quick reader takes only the five plain lists; a file with anything
    // more (submeshes, a skin) or anything unusual goes to the general reader.
    Lists lists;
    std::optional<DataValue> file;
    if (!QuickReader(json).Read(lists)) {
        lists = Lists{};
        std::string parseError;
        file = DataValue::Parse(json, &parseError);
        if (!file || !file->isObject())
            return fail(file ? "not a JSON object" : "not a JSON object (" + parseError + ")");
        if (!ReadLists(*file, lists, error)) return std::nullopt;
    }
    auto& [v, n, uv, c, t] = lists;
    if (v.empty()) return fail("\"vertices\" is missing or empty");
    const std::size_t count = v.size() / 3;
    for (auto [list, stride, key] : {std::tuple{&n, 3u, "normals"}, std::tuple{&uv, 2u, "uvs"},
                                     std::tuple{&c, 4u, "colors"}}) {
        if (!list->empty() && list->size() / stride != count)
            return fail(std::string("\"") + key + "\" does not have one entry per vertex");
    }
    MeshFile mesh;
    mesh.triangles.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != std::floor(t[i]) || t[i] < 0 || t[i] >= static_cast<float>(count))
            return fail("\"triangles\" entry " + std::to_string(i) +
                        " refers to a vertex that does not exist (there are " +
                        std::to_string(count) + ")");
        mesh.triangles.push_back(static_cast<int>(t[i]));
    }
    mesh.vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        mesh.vertices.emplace_back(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
    mesh.normals.reserve(n.size() / 3);
    for (std::size_t i = 0; i + 2 < n.size(); i += 3)
        mesh.normals.emplace_back(n[i], n[i + 1], n[i + 2]);
    mesh.uvs.reserve(uv.size() / 2);
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2)
        mesh.uvs.emplace_back(uv[i], uv[i + 1]);
    if (file && !ReadSkin(*file, count, mesh, error)) return std::nullopt;
    mesh.colors.reserve(c.size() / 4);
    for (std::size_t i = 0; i + 3 < c.size(); i += 4)
        mesh.colors.emplace_back(c[i], c[i + 1], c[i + 2], c[i + 3]);
    return mesh;
}

namespace {

// The files read last, so that the drawn mesh and the collision mesh of one
// file (loaded one after the other) parse it once. An entry holds while the
// file keeps its size and modification time.
struct ReadCache {
    struct Entry {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::shared_ptr<const MeshFile> mesh;
    };
    static constexpr std::size_t kEntries = 8;
    std::mutex mutex;
    std::vector<Entry> entries;  // oldest first

    static ReadCache& Get() {
        static ReadCache cache;
        return cache;
    }
};

}

std::optional<MeshFile> MeshFile::Read(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::filesystem::file_time_type time =
        ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
    const bool stamped = !ec;
    ReadCache& cache = ReadCache::Get();
    if (stamped) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (const ReadCache::Entry& e : cache.entries)
            if (e.path == file && e.size == size && e.time == time) return *e.mesh;
    }
    std::optional<std::string> text = ReadWholeFile(file, error);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<MeshFile> mesh = Parse(*text, &why);
    if (!mesh) {
        if (error) *error = file.string() + ": " + why;
        return mesh;
    }
    if (stamped && text->size() == size) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto& entries = cache.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const ReadCache::Entry& e) { return e.path == file; }),
                      entries.end());
        if (entries.size() == ReadCache::kEntries) entries.erase(entries.begin());
        entries.push_back({file, size, time, std::make_shared<const MeshFile>(*mesh)});
    }
    return mesh;
}

}
