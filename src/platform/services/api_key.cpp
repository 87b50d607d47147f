/*
 * Looks for the analytics key and ends with a key, an error, or neither when none is configured.
 * LoadAnalyticsKey takes the environment value first and turns to settings.json only when that is
 * null or empty. Either candidate goes through ApiKey::FromText, which builds a key only if IsUuid
 * accepts the text. Since a missing key is no error, callers must test the key as well as Ok().
 */
#include "platform/services/api_key.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ps {
namespace {

// Line and column of a byte offset, for syntax errors that must not quote the text.
std::string Position(const std::string& text, std::size_t byte) {
    int line = 1, column = 1;
    // The parser's byte counts from 1, so the loop stops before the offending character: in a
    // brace, a newline, a space and an x, byte 4 gives 2:2. Comparing i + 1 keeps a byte of 0 from
    // wrapping round.
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("{}:{}", line, column);
}

}  // namespace

bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Without the cast a negative char would be undefined behaviour in isxdigit.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

std::optional<ApiKey> ApiKey::FromText(std::string_view text) {
    if (!IsUuid(text)) return std::nullopt;
    return ApiKey(std::string(text));
}

ApiKeyResult LoadAnalyticsKey(const std::filesystem::path& dataDir, const char* environmentValue) {
    ApiKeyResult result;
    if (environmentValue && *environmentValue) {
        result.source = kAnalyticsKeyVariable;
        result.key = ApiKey::FromText(environmentValue);
        if (!result.key)
            result.error = fmt::format("{} is not a 36-character UUID (8-4-4-4-12 hex digits)",
                                       kAnalyticsKeyVariable);
        // A malformed variable ends the search here; the file is not tried as a fallback.
        return result;
    }
    const std::filesystem::path file = dataDir / "settings.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return result;
    result.source = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = fmt::format("{}: cannot be read", file.string());
        return result;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    nlohmann::json settings;
    try {
        settings = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The exception's own message can quote the input, so only the position is reported.
        result.error = fmt::format("{}:{}: not valid JSON", file.string(), Position(text, e.byte));
        return result;
    }
    if (!settings.is_object()) {
        result.error = fmt::format("{}: the top level must be an object", file.string());
        return result;
    }
    auto it = settings.find("analyticsKey");
    if (it == settings.end()) return result;
    if (!it->is_string()) {
        result.error = fmt::format("{}: /analyticsKey must be a string", file.string());
        return result;
    }
    result.key = ApiKey::FromText(it->get<std::string>());
    if (!result.key)
        result.error = fmt::format(
            "{}: /analyticsKey is not a 36-character UUID (8-4-4-4-12 hex digits)", file.string());
    return result;
}

}  // namespace ps
