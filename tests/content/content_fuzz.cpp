// libFuzzer target for the content loader. The first byte picks which content file the rest of
// the input replaces; the other files are the shipped content, so the cross-file checks run
// on fuzzed data too. Anything but a clean result or a list of faults is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "content/content.h"

namespace {

std::map<std::string, std::string, std::less<>>* gShipped = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gShipped = new std::map<std::string, std::string, std::less<>>();
    const ps::ContentLoadResult shipped = ps::LoadContent(ps::DefaultContentDir());
    if (!shipped.content) std::abort();  // the fuzzer needs sound content to start from
    for (std::string_view file : ps::kContentFiles) {
        std::FILE* in = std::fopen((ps::DefaultContentDir() / file).c_str(), "rb");
        if (!in) std::abort();
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        std::fclose(in);
        gShipped->emplace(std::string(file), std::move(text));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto texts = *gShipped;
    const std::string_view file = ps::kContentFiles[data[0] % ps::kContentFiles.size()];
    texts[std::string(file)] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const ps::ContentLoadResult result = ps::LoadContentFromTexts(texts, "fuzz");
    // Sound content or faults, never both, never neither; every fault prints.
    if ((result.content != nullptr) == !result.faults.empty()) std::abort();
    for (const ps::ContentFault& fault : result.faults) {
        if (fault.File.empty() || fault.Message.empty() || fault.ToString().empty()) std::abort();
    }
    return 0;
}
