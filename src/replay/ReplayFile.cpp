/*
 * Packs a recording into a compact byte string and rebuilds it, refusing input that does not add
 * up. Writer and Reader mirror each other field by field, so a change to one side or to the order
 * in Encode needs the same change in Decode, the byte counts in the header and a new version
 * number. Encode puts all racer headers before the first frame, which lets Decode add up the whole
 * size before it allocates frames. Save and Load wrap the two with file access, and Load also
 * compares the result with what the game has.
 */
#include "replay/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/AtomicFile.h"

namespace leanline {

namespace {

constexpr char kMagic[4] = {'L', 'L', 'R', 'P'};
// Magic, version, track length, physics step, frame count, racer count.
constexpr std::size_t kFixedHeaderBytes = 4 + 4 + 2 + 4 + 4 + 2;
// Per racer: two name lengths, frame count, chassis count.
constexpr std::size_t kRacerHeaderBytes = 1 + 1 + 4 + 4;
constexpr float kFractionScale = 32767.0f;  // unit values as 16-bit fractions
constexpr float kInputScale = 127.0f;       // inputs as 8-bit fractions

// ---- writing -------------------------------------------------------------

class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first whatever the machine's own order: 0x1234 is written as 34 12. U32 builds on
    // this with its low half first.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F16(float v) { U16(ToHalf(v)); }
    // Clamped before scaling so the result fits 16 bits. For example 0.5 becomes 16383.5, is
    // rounded to 16384 and reads back as about 0.50002; -1 becomes -32767, so both ends are exact.
    void I16(float unit) {
        const float q = std::round(std::clamp(unit, -1.0f, 1.0f) * kFractionScale);
        U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    // The same scheme in 8 bits: 0.5 becomes 63.5, is stored as 64 and reads back as about 0.504.
    // The values 0, 1 and -1 survive exactly.
    void I8(float input) {
        const float q = std::round(std::clamp(input, -1.0f, 1.0f) * kInputScale);
        U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(q)));
    }
    void Bytes(std::string_view s) { out_.append(s); }
    std::string& str() { return out_; }

    // IEEE half precision, rounded to nearest; out-of-range values saturate.
    static std::uint16_t ToHalf(float v) {
        // NaN and infinity become 0, so an angular velocity written here cannot fail the finite
        // check in Decode.
        if (!std::isfinite(v)) v = 0.0f;
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
        // 65504 is the largest finite half; the sign was taken beforehand and is put back at the
        // end.
        const float a = std::min(std::fabs(v), 65504.0f);
        if (a < 6.103515625e-05f) {  // below the smallest normal half: subnormal steps of 2^-24
            // If this rounds up to 1024, the bits are those of the smallest normal half, 2^-14, so
            // no separate carry is needed.
            return static_cast<std::uint16_t>(
                sign | static_cast<std::uint16_t>(std::lround(a * 16777216.0f)));
        }
        int exponent = 0;
        const float mantissa = std::frexp(a, &exponent);  // a = mantissa * 2^exponent, 0.5..1
        // For 1.5, frexp gives 0.75 and exponent 1, so m is 512 and e is 15, which packs to
        // 0x3E00.
        long m = std::lround((mantissa * 2.0f - 1.0f) * 1024.0f);
        int e = exponent - 1 + 15;
        // Rounding can fill the 10-bit mantissa: 1.9999 gives m 1024, which must carry into the
        // exponent and yields 2.0. Without the carry the extra bit would be OR-ed into the
        // exponent field.
        if (m == 1024) {
            m = 0;
            ++e;
        }
        if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7BFFu);
        return static_cast<std::uint16_t>(sign | (e << 10) | static_cast<int>(m));
    }

private:
    std::string out_;
};

// ---- reading -------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t remaining() const { return bytes_.size() - at_; }
    std::size_t offset() const { return at_; }
    // The reads do not check for the end of the bytes; the caller must have compared remaining()
    // with what it is about to take.
    std::uint8_t U8() { return static_cast<std::uint8_t>(bytes_[at_++]); }
    std::uint16_t U16() {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation, and each read moves the position. U32 does the same with its halves.
        const std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    float F32() { return std::bit_cast<float>(U32()); }
    float F16() { return FromHalf(U16()); }
    // The cast to a signed 16-bit value restores the sign before the widening to float.
    float I16() { return static_cast<float>(static_cast<std::int16_t>(U16())) / kFractionScale; }
    float I8() { return static_cast<float>(static_cast<std::int8_t>(U8())) / kInputScale; }
    std::string Bytes(std::size_t n) {
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }

    static float FromHalf(std::uint16_t h) {
        const float sign = (h & 0x8000u) ? -1.0f : 1.0f;
        const int e = (h >> 10) & 0x1F;
        const int m = h & 0x3FF;
        // Exponent 0 covers zero and the subnormals, which have no implied leading 1.
        if (e == 0) return sign * std::ldexp(static_cast<float>(m), -24);
        // ToHalf does not produce these, but a file can hold them; Decode then refuses the frame.
        if (e == 31) return m ? NAN : sign * INFINITY;
        return sign * std::ldexp(1.0f + static_cast<float>(m) / 1024.0f, e - 15);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Cut by bytes, not characters. 255 is the most that the one-byte length in a racer's header can
// express.
std::string Clip(const std::string& s) {
    return s.size() > ReplayFile::kMaxNameBytes ? s.substr(0, ReplayFile::kMaxNameBytes) : s;
}

bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

engine::Quaternion ReadRotation(Reader& r) {
    engine::Quaternion q;
    q.x = r.I16();
    q.y = r.I16();
    q.z = r.I16();
    q.w = r.I16();
    // Rounding each part to 16 bits leaves the length slightly off 1, so it is restored here.
    return engine::Quaternion::Normalize(q);
}

void WriteRotation(Writer& w, engine::Quaternion q) {
    // I16 clamps each part to -1..1, so a longer quaternion would be bent into another rotation
    // rather than merely scaled.
    q = engine::Quaternion::Normalize(q);
    w.I16(q.x);
    w.I16(q.y);
    w.I16(q.z);
    w.I16(q.w);
}

}

std::string ReplayFile::Encode(const ReplayRecording& recording) {
    Writer w;
    w.Bytes(std::string_view(kMagic, sizeof kMagic));
    w.U32(kVersion);
    const std::string track = Clip(recording.trackScene);
    w.U16(static_cast<std::uint16_t>(track.size()));
    w.Bytes(track);
    w.F32(recording.physicsStep);
    // Racers beyond kMaxRacers are left out, since Decode refuses a file with more.
    const std::size_t racers = std::min(recording.racers.size(), kMaxRacers);
    // Taken from the first racer, and 0 without racers; Decode insists that the two agree. Other
    // racers may have different counts, as each header carries its own.
    const std::uint32_t frameCount =
        racers ? static_cast<std::uint32_t>(recording.racers.front().frames.size()) : 0u;
    w.U32(frameCount);
    w.U16(static_cast<std::uint16_t>(racers));
    for (std::size_t i = 0; i < racers; ++i) {
        const ReplayRecording::Racer& r = recording.racers[i];
        const std::string name = Clip(r.name);
        const std::string vehicle = Clip(r.vehicleTemplate);
        w.U8(static_cast<std::uint8_t>(name.size()));
        w.Bytes(name);
        w.U8(static_cast<std::uint8_t>(vehicle.size()));
        w.Bytes(vehicle);
        w.U32(static_cast<std::uint32_t>(r.frames.size()));
        w.U32(static_cast<std::uint32_t>(std::min(r.chassis.size(), r.frames.size())));
    }
    for (std::size_t i = 0; i < racers; ++i) {
        const ReplayRecording::Racer& r = recording.racers[i];
        // One record is 12 bytes of position, 8 of rotation, 12 of velocity, 6 of angular velocity
        // and 4 of inputs, which makes the 42 of kFrameBytes. Decode relies on that sum.
        for (const VehicleState& f : r.frames) {
            w.F32(f.Position.x);
            w.F32(f.Position.y);
            w.F32(f.Position.z);
            WriteRotation(w, f.Rotation);
            w.F32(f.Velocity.x);
            w.F32(f.Velocity.y);
            w.F32(f.Velocity.z);
            w.F16(f.AngularVelocity.x);
            w.F16(f.AngularVelocity.y);
            w.F16(f.AngularVelocity.z);
            w.I8(f.Throttle);
            w.I8(f.Brake);
            w.I8(f.Handbrake);
            w.I8(f.Steer);
        }
        // Must be the same limit as in the racer's header above, otherwise the announced count and
        // the records would differ and Decode would refuse the file.
        const std::size_t chassis = std::min(r.chassis.size(), r.frames.size());
        for (std::size_t k = 0; k < chassis; ++k)
            WriteRotation(w, r.chassis[k].chassisRot);
    }
    // str() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.str());
}

std::optional<ReplayRecording> ReplayFile::Decode(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ReplayRecording> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    auto truncated = [&](std::size_t needed) {
        return fail(fmt::format("truncated: the header needs at least {} bytes, the file has {}",
                                needed, bytes.size()));
    };
    // The length is tested first so that memcmp does not read past a very short input.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a replay file (it does not start with \"LLRP\")");
    if (bytes.size() < kFixedHeaderBytes) return truncated(kFixedHeaderBytes);
    Reader r(bytes);
    r.Bytes(sizeof kMagic);
    const std::uint32_t version = r.U32();
    if (version != kVersion)
        return fail(
            fmt::format("replay file version {}, this game reads version {}", version, kVersion));
    ReplayRecording rec;
    const std::size_t trackBytes = r.U16();
    // The 4 + 4 + 2 are the physics step, the frame count and the racer count that follow the
    // name. With a 12-byte name the offset is 10 here, so at least 32 bytes are needed.
    if (r.remaining() < trackBytes + 4 + 4 + 2)
        return truncated(r.offset() + trackBytes + 4 + 4 + 2);
    rec.trackScene = r.Bytes(trackBytes);
    rec.physicsStep = r.F32();
    const std::uint32_t frameCount = r.U32();
    const std::size_t racerCount = r.U16();
    // Checked before the count is used to size the racer list.
    if (racerCount > kMaxRacers)
        return fail(fmt::format("{} racers, a replay holds at most {}", racerCount, kMaxRacers));

    struct Counts {
        std::uint32_t frames, chassis;
    };
    std::vector<Counts> counts;
    counts.reserve(racerCount);
    rec.racers.resize(racerCount);
    for (std::size_t i = 0; i < racerCount; ++i) {
        ReplayRecording::Racer& racer = rec.racers[i];
        if (r.remaining() < 1) return truncated(r.offset() + kRacerHeaderBytes);
        const std::size_t nameBytes = r.U8();
        // The extra byte is the length of the vehicle name, read right after this name; the 8
        // further down are the two 32-bit counts.
        if (r.remaining() < nameBytes + 1) return truncated(r.offset() + nameBytes + 1);
        racer.name = r.Bytes(nameBytes);
        const std::size_t vehicleBytes = r.U8();
        if (r.remaining() < vehicleBytes + 8) return truncated(r.offset() + vehicleBytes + 8);
        racer.vehicleTemplate = r.Bytes(vehicleBytes);
        // A braced list is evaluated from left to right, so the frame count is read before the
        // chassis count. The vectors below depend on the same rule.
        Counts c{r.U32(), r.U32()};
        if (c.chassis > c.frames)
            return fail(fmt::format("racer {} has {} chassis records for {} frames", i + 1,
                                    c.chassis, c.frames));
        counts.push_back(c);
    }
    const std::uint32_t firstFrames = counts.empty() ? 0u : counts.front().frames;
    if (frameCount != firstFrames)
        return fail(fmt::format("the header says {} frames, the first racer has {}", frameCount,
                                firstFrames));
    // Every count is checked against the size before anything is allocated.
    std::uint64_t expected = r.offset();
    // Summed in 64 bits, because a 32-bit count times 42 can exceed 32 bits. A racer with 1000
    // frames and 1000 chassis records adds 42000 + 8000 = 50000 bytes.
    for (const Counts& c : counts)
        expected +=
            std::uint64_t{c.frames} * kFrameBytes + std::uint64_t{c.chassis} * kChassisBytes;
    // The size must match exactly, so surplus bytes are refused too. Once this holds, the reads
    // below stay within the data and need no checks of their own.
    if (expected != bytes.size())
        return fail(fmt::format("the counts need {} bytes, the file has {}{}", expected,
                                bytes.size(), expected > bytes.size() ? " (truncated)" : ""));
    rec.frameCount = static_cast<int>(frameCount);

    for (std::size_t i = 0; i < racerCount; ++i) {
        ReplayRecording::Racer& racer = rec.racers[i];
        racer.frames.resize(counts[i].frames);
        for (std::size_t k = 0; k < racer.frames.size(); ++k) {
            VehicleState& f = racer.frames[k];
            f.Position = {r.F32(), r.F32(), r.F32()};
            f.Rotation = ReadRotation(r);
            f.Velocity = {r.F32(), r.F32(), r.F32()};
            f.AngularVelocity = {r.F16(), r.F16(), r.F16()};
            f.Throttle = r.I8();
            f.Brake = r.I8();
            f.Handbrake = r.I8();
            f.Steer = r.I8();
            // Raw floats and halves can carry NaN or infinity, so they are tested; the inputs come
            // from integers and cannot. In the message, frames count from 0 and racers from 1.
            if (!Finite(f.Position) || !Finite(f.Velocity) || !Finite(f.AngularVelocity))
                return fail(fmt::format("frame {} of racer {} is not a finite pose", k, i + 1));
        }
        racer.chassis.resize(counts[i].chassis);
        for (MotorbikeChassisState& c : racer.chassis)
            c.chassisRot = ReadRotation(r);
    }
    return rec;
}

bool ReplayFile::Save(const std::filesystem::path& path, const ReplayRecording& recording,
                      std::string* error) {
    std::string why;
    if (engine::WriteFileAtomically(path, Encode(recording), &why)) return true;
    if (error) *error = "cannot write replay " + path.string() + ": " + why;
    return false;
}

std::optional<ReplayRecording> ReplayFile::Load(const std::filesystem::path& path,
                                                const Catalog& catalog, std::string* error) {
    // Decode leaves the file name out of its errors, so it is added here, once for every way of
    // failing.
    auto fail = [&](const std::string& why) -> std::optional<ReplayRecording> {
        if (error) *error = "replay " + path.string() + ": " + why;
        return std::nullopt;
    };
    std::string why;
    std::optional<std::string> bytes = engine::ReadWholeFile(path, &why);
    if (!bytes) return fail(why);
    std::optional<ReplayRecording> rec = Decode(*bytes, &why);
    if (!rec) return fail(why);
    // An empty function in the catalog means that this check is skipped, and the same goes for
    // vehicles.
    if (catalog.trackExists && !catalog.trackExists(rec->trackScene))
        return fail("unknown track \"" + rec->trackScene + "\"");
    for (std::size_t i = 0; i < rec->racers.size(); ++i)
        if (catalog.vehicleExists && !catalog.vehicleExists(rec->racers[i].vehicleTemplate))
            return fail(fmt::format("unknown vehicle \"{}\" (racer {})",
                                    rec->racers[i].vehicleTemplate, i + 1));
    // Written as a negated <= so that a NaN step is refused as well, since every comparison with
    // NaN is false. Frames are one per physics step, so another step length would play the lap at
    // the wrong pace.
    if (!(std::fabs(rec->physicsStep - catalog.physicsStep) <= 1e-6f))
        return fail(fmt::format("recorded at a physics step of {} s, the game steps {} s",
                                rec->physicsStep, catalog.physicsStep));
    return rec;
}

}
