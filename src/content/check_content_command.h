// `pantry-siege --check-content [DIR]`: loads the content, prints every fault, and returns the
// process exit code.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "content/content_fault.h"

namespace ps {

inline constexpr int kContentFaultExitCode = 2;

// 0 when the content in `dir` is sound, else kContentFaultExitCode after printing each fault
// on its own line to `err`; a summary goes to `out`.
int CheckContentCommand(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);
int CheckContentCommand(const std::filesystem::path& dir);

// Prints each fault of content loaded from `dir` and a count; returns kContentFaultExitCode.
int ReportContentFaults(const std::vector<ContentFault>& faults, const std::filesystem::path& dir,
                        std::ostream& err);

}  // namespace ps
