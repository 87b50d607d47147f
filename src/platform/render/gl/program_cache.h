// ProgramCache: linked shader programs kept on disk as the driver's own binaries, so a later
// launch skips compiling them. One file a program, named after it; a file holds the key of what
// it was built from (the driver's identity and both sources), so a new driver or a changed
// shader misses and is built afresh. Files are written whole or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ps::gl {

struct ProgramBinary {
    std::uint32_t format = 0;  // the driver's binary format enum
    std::vector<std::uint8_t> bytes;
};

class ProgramCache {
public:
    // `driver` names the GL implementation (vendor, renderer and version strings).
    ProgramCache(std::filesystem::path dir, std::string driver)
        : _dir(std::move(dir)), _driver(std::move(driver)) {}

    // The key of a program built from these sources on this driver.
    std::uint64_t Key(std::string_view vertex, std::string_view fragment) const;
    // The stored binary of `program` for `key`; none when there is no file or it was made for
    // another key. A damaged file is named in a warning and counts as none.
    std::optional<ProgramBinary> Find(std::string_view program, std::uint64_t key) const;
    // Stores the binary; false (with a warning) when the folder or file cannot be written.
    bool Store(std::string_view program, std::uint64_t key, const ProgramBinary& binary) const;

    std::filesystem::path FileOf(std::string_view program) const;

private:
    std::filesystem::path _dir;
    std::string _driver;
};

}  // namespace ps::gl
