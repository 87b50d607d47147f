/*
 * Keeps each program in a file made of a fixed header followed by the driver's bytes. Key hashes
 * the driver string and both sources into the number that Store puts in the header and Find
 * compares. Find returns bytes only once the magic, version, key and length have passed. Failures
 * come back as nullopt or false, so a caller can go on and compile from source.
 */
#include "platform/render/gl/program_cache.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/log/log.h"

namespace ps::gl {
namespace {

constexpr char kMagic[4] = {'P', 'S', 'P', 'B'};
// Raise this when the file layout changes; Find then treats older files as a plain miss.
constexpr std::uint32_t kFileVersion = 1;
// No program of ours comes near this; a length past it marks a damaged file.
constexpr std::uint32_t kMaxBinaryBytes = 64u << 20;

// Written as raw memory in the machine's own byte order. The fields take 4 + 4 + 8 + 4 + 4 = 24
// bytes, and this order puts `key` at byte 8 with no padding before it.
struct Header {
    char magic[4];
    std::uint32_t version;
    std::uint64_t key;
    std::uint32_t format;
    std::uint32_t length;
};

std::uint64_t Fnv1a(std::uint64_t h, std::string_view text) {
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
        h ^= static_cast<std::uint8_t>(c);
        h *= 1099511628211ull;
    }
    // A separator, so ("ab", "c") and ("a", "bc") differ.
    h ^= 0xffu;
    return h * 1099511628211ull;
}

}  // namespace

std::uint64_t ProgramCache::Key(std::string_view vertex, std::string_view fragment) const {
    std::uint64_t h = 14695981039346656037ull;
    h = Fnv1a(h, _driver);
    h = Fnv1a(h, vertex);
    return Fnv1a(h, fragment);
}

std::filesystem::path ProgramCache::FileOf(std::string_view program) const {
    return _dir / (std::string(program) + ".glprog");
}

std::optional<ProgramBinary> ProgramCache::Find(std::string_view program, std::uint64_t key) const {
    const std::filesystem::path file = FileOf(program);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    const auto damaged = [&](const char* why) -> std::optional<ProgramBinary> {
        Log::Warning("shader cache: {} is damaged ({}); building the program afresh", file.string(),
                     why);
        return std::nullopt;
    };
    if (!in || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("no header");
    if (h.version != kFileVersion || h.key != key) return std::nullopt;  // another build's
    // Checked before the vector is sized, so a damaged length cannot ask for gigabytes.
    if (h.length == 0 || h.length > kMaxBinaryBytes) return damaged("a bad length");
    ProgramBinary binary{h.format, std::vector<std::uint8_t>(h.length)};
    in.read(reinterpret_cast<char*>(binary.bytes.data()), static_cast<std::streamsize>(h.length));
    if (!in) return damaged("cut short");
    return binary;
}

bool ProgramCache::Store(std::string_view program, std::uint64_t key,
                         const ProgramBinary& binary) const {
    std::error_code ec;
    // The error is not checked here: if the folder cannot be made, opening the file below fails
    // and is reported there.
    std::filesystem::create_directories(_dir, ec);
    const std::filesystem::path file = FileOf(program);
    std::filesystem::path temp = file;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.version = kFileVersion;
        h.key = key;
        h.format = binary.format;
        h.length = static_cast<std::uint32_t>(binary.bytes.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(binary.bytes.data()),
                  static_cast<std::streamsize>(binary.bytes.size()));
        // Closing flushes the last bytes, so a full disk shows up in the test that follows.
        out.close();
        if (!out) {
            Log::Warning("shader cache: cannot write {}; the programs are built every launch",
                         temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Renamed over the old file only once whole, so a crash mid-write leaves the old one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Warning("shader cache: cannot replace {} ({})", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace ps::gl
