// Store internals: the newest committed state of a save file read from its bytes alone, for a
// start that cannot open it (a full disk, a foreign lock). SQLite would need a lock and a
// writable -shm to read the WAL, so the WAL's committed frames are applied here, by its
// documented format, to a copy of the main image.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/store_db.h"

namespace ps::store_detail {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
// A save file is a few pages; a frame that claims more is damage, not a reason to allocate.
constexpr std::size_t kMaxImage = std::size_t{64} << 20;

std::string ReadBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t LittleEndian(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}

// The WAL's running checksum over `size` bytes (a multiple of 8).
struct WalSum {
    bool bigEndian = false;
    std::uint32_t s0 = 0, s1 = 0;
    void Add(const unsigned char* p, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            s0 += (bigEndian ? BigEndian(p + i) : LittleEndian(p + i)) + s1;
            s1 += (bigEndian ? BigEndian(p + i + 4) : LittleEndian(p + i + 4)) + s0;
        }
    }
    bool Matches(const unsigned char* p) const {
        return s0 == BigEndian(p) && s1 == BigEndian(p + 4);
    }
};

// Applies the frames up to the WAL's last commit onto `image`; a torn or stale frame (its salt
// or checksum does not match) ends the WAL there, as it does for SQLite.
void ApplyWal(std::string& image, const std::string& walBytes) {
    if (walBytes.size() < kWalHeader) return;
    const auto* wal = reinterpret_cast<const unsigned char*>(walBytes.data());
    const std::uint32_t magic = BigEndian(wal);
    if (magic != 0x377f0682u && magic != 0x377f0683u) return;
    const std::size_t pageSize = BigEndian(wal + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return;
    WalSum sum{(magic & 1) != 0};
    sum.Add(wal, 24);
    if (!sum.Matches(wal + 24)) return;

    std::string applied = image;
    const std::size_t frameSize = kFrameHeader + pageSize;
    for (std::size_t at = kWalHeader; at + frameSize <= walBytes.size(); at += frameSize) {
        const unsigned char* frame = wal + at;
        if (std::memcmp(frame + 8, wal + 16, 8) != 0) break;
        sum.Add(frame, 8);
        sum.Add(frame + kFrameHeader, pageSize);
        if (!sum.Matches(frame + 16)) break;
        const std::uint32_t page = BigEndian(frame);
        if (page == 0) break;
        const std::size_t offset = std::size_t{page - 1} * pageSize;
        if (offset + pageSize > kMaxImage) break;
        if (applied.size() < offset + pageSize) applied.resize(offset + pageSize, '\0');
        std::memcpy(applied.data() + offset, frame + kFrameHeader, pageSize);
        // A commit frame carries the database's size in pages after it.
        if (const std::size_t pages = BigEndian(frame + 4); pages != 0) {
            if (pages * pageSize > kMaxImage) break;
            applied.resize(pages * pageSize, '\0');
            image = applied;
        }
    }
}

}  // namespace

Records ReadCommittedImage(const fs::path& path) {
    std::string bytes = ReadBytes(path);
    ApplyWal(bytes, ReadBytes(path.string() + "-wal"));
    if (bytes.size() < 100) return {};
    // Read as a rollback-journal file: the WAL is already in the image.
    bytes[18] = 1;
    bytes[19] = 1;
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    Db db(raw);
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!db || !image) {
        sqlite3_free(image);
        return {};
    }
    std::memcpy(image, bytes.data(), bytes.size());
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    Records records;
    if (sqlite3_deserialize(raw, "main", image, size, size, SQLITE_DESERIALIZE_FREEONCLOSE) !=
            SQLITE_OK ||
        Verify(raw, &records).health != Health::Good) {
        return {};
    }
    return records;
}

}  // namespace ps::store_detail
