// The analytics API key: a setting of the build, read from the environment variable
// PANTRY_ANALYTICS_KEY or else from "analyticsKey" in settings.json in the data directory, and
// checked to be a 36-character UUID (8-4-4-4-12 hex digits). The key is a secret: ApiKey prints
// as "<hidden>" through fmt, has no stream output, and no error message quotes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace ps {

class ApiKey {
public:
    // Empty when `text` is not a 36-character UUID.
    static std::optional<ApiKey> FromText(std::string_view text);
    // For handing to the service, and nothing else.
    const std::string& Reveal() const { return _value; }

private:
    explicit ApiKey(std::string value) : _value(std::move(value)) {}
    std::string _value;
};

bool IsUuid(std::string_view text);

struct ApiKeyResult {
    std::optional<ApiKey> key;  // absent when no key is configured, or on error
    std::string error;          // names the source and what is wrong, never the key
    std::string source;         // where the key came from: the variable or the file
    bool Ok() const { return error.empty(); }
};

inline constexpr const char* kAnalyticsKeyVariable = "PANTRY_ANALYTICS_KEY";

// `environmentValue` is the variable's value, or null when it is not set.
ApiKeyResult LoadAnalyticsKey(const std::filesystem::path& dataDir, const char* environmentValue);

}  // namespace ps

template <>
struct fmt::formatter<ps::ApiKey> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ps::ApiKey&, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format("<hidden>", ctx);
    }
};
