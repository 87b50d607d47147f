// Parsing one content file into a JSON value, safely: nesting is capped while parsing (a file
// nested thousands deep parses, but copying or printing it would recurse off the stack),
// duplicate keys are faults rather than silently dropped, and a syntax error (invalid UTF-8
// included) or a NUL byte is reported with its line and column.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/content_fault.h"

namespace ps {

inline constexpr int kMaxJsonDepth = 32;

// The value, or nullopt when the text is not usable JSON; every problem goes to `sink`.
std::optional<nlohmann::json> ParseJsonDocument(std::string_view text, FaultSink& sink);

}  // namespace ps
