/*
 * Runs key loading, the local analytics and social services and the startup hooks against a
 * temporary directory and reads back what they wrote. Events reported before activation wait for
 * it and are then written ahead of later ones. A rule running through the tests is that the key
 * can be had through Reveal() but must not turn up in formatted text, error messages, logs or
 * written files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/services/services.h"

namespace ps::test {
namespace {

// Well formed, so it is accepted. Some tests search for its first eight characters alone, to catch
// a partly quoted key as well.
constexpr const char* kKey = "3f2b8c1e-9a4d-4e7b-8c21-5d6e7f809a1b";

// A directory of its own for each test and process. It is emptied on entry, in case an earlier
// process with the same id left files behind, and removed at the end of the scope.
struct DataDir {
    std::filesystem::path path;
    DataDir() {
        // The test info is null outside a running test, so a DataDir has to be created inside a
        // test body.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("ps_services_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
    }
    // A file that does not exist gives an empty list, not a failure.
    std::vector<std::string> Lines(const std::string& name) const {
        std::ifstream in(path / name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Everything under the directory, as one text.
    std::string AllFiles() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // A new stream for each file: inserting an empty file's buffer sets the fail bit, and
            // a shared stream would then ignore the files after it.
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }
};

TEST(ApiKey, AcceptsOnlyUuids) {
    EXPECT_TRUE(IsUuid(kKey));
    EXPECT_TRUE(IsUuid("3F2B8C1E-9A4D-4E7B-8C21-5D6E7F809A1B"));
    // In order: empty, without hyphens, a digit short, a digit too long, an underscore for the
    // last hyphen, and a letter that is not hexadecimal.
    for (const char* bad :
         {"", "3f2b8c1e9a4d4e7b8c215d6e7f809a1b", "3f2b8c1e-9a4d-4e7b-8c21-5d6e7f809a1",
          "3f2b8c1e-9a4d-4e7b-8c21-5d6e7f809a1bb", "3f2b8c1e-9a4d-4e7b-8c21_5d6e7f809a1b",
          "zf2b8c1e-9a4d-4e7b-8c21-5d6e7f809a1b"}) {
        EXPECT_FALSE(IsUuid(bad)) << bad;
    }
    EXPECT_EQ(fmt::format("{}", *ApiKey::FromText(kKey)), "<hidden>");
}

TEST(ApiKey, ComesFromTheEnvironmentFirstThenTheSettingsFile) {
    DataDir dir;
    // A missing key and an error are separate results, so a caller has to test key even when Ok()
    // is true.
    EXPECT_FALSE(LoadAnalyticsKey(dir.path, nullptr).key) << "no key configured is no error";
    EXPECT_TRUE(LoadAnalyticsKey(dir.path, nullptr).Ok());
    dir.Write("settings.json", std::string(R"({"analyticsKey": ")") + kKey + "\"}");
    auto fromFile = LoadAnalyticsKey(dir.path, nullptr);
    ASSERT_TRUE(fromFile.key);
    EXPECT_EQ(fromFile.key->Reveal(), kKey);
    const std::string other = "00000000-1111-2222-3333-444444444444";
    // The settings file still holds kKey here, so getting the other value proves that the
    // environment wins.
    auto fromEnv = LoadAnalyticsKey(dir.path, other.c_str());
    ASSERT_TRUE(fromEnv.key);
    EXPECT_EQ(fromEnv.key->Reveal(), other);
    EXPECT_EQ(fromEnv.source, kAnalyticsKeyVariable);
}

TEST(ApiKey, BadSettingsNameTheSourceButNeverQuoteTheValue) {
    DataDir dir;
    const std::string secretish = "3f2b8c1e-9a4d-4e7b-8c21-5d6e7f809a1";  // one digit short
    struct Case {
        // An empty text means that no settings file is written; a null env means that the variable
        // is not set.
        std::string settings;
        const char* env;
        std::string expected;
    };
    // The last row leaves the value unquoted, which breaks the JSON on its second line. The error
    // must give that position without passing on the piece of text the parser stopped at.
    const Case cases[] = {
        {"", (secretish).c_str(), "PANTRY_ANALYTICS_KEY is not a 36-character UUID"},
        {R"({"analyticsKey": ")" + secretish + "\"}", nullptr,
         "/analyticsKey is not a 36-character UUID"},
        {R"({"analyticsKey": 42})", nullptr, "/analyticsKey must be a string"},
        {"[1, 2]", nullptr, "the top level must be an object"},
        {"{\n  \"analyticsKey\": " + secretish + "\n}", nullptr, "settings.json:2:"},
    };
    for (const Case& c : cases) {
        // Clears the previous row's file, so that a row without settings really has none.
        std::filesystem::remove(dir.path / "settings.json");
        if (!c.settings.empty()) dir.Write("settings.json", c.settings);
        auto r = LoadAnalyticsKey(dir.path, c.env);
        EXPECT_FALSE(r.key);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        // Looks for the first eight characters only, so that quoting a fragment of the value fails
        // too.
        EXPECT_EQ(r.error.find(secretish.substr(0, 8)), std::string::npos) << r.error;
    }
}

TEST(Analytics, EachEventIsOneJsonObjectOnItsOwnLine) {
    DataDir dir;
    LocalAnalyticsService analytics(dir.path);
    analytics.ReportEvent("early", ToJson({{"step", "1"}}));  // waits for activation
    EXPECT_FALSE(std::filesystem::exists(analytics.FilePath()));
    analytics.Activate({ApiKey::FromText(kKey), false});
    analytics.ReportEvent("level_started", ToJson({{"level", "3"}}));
    // The quotes and the line break must be escaped, or this event would spread over two lines of
    // the file.
    analytics.ReportEvent("tutor_game", ToJson({{"step", "2"}, {"note", "a \"quoted\"\nline"}}));
    const auto lines = dir.Lines("events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["event"], "early");
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "level_started");
    EXPECT_EQ(second["params"], nlohmann::json({{"level", "3"}}));
    // The event that waited took number 1, so this one is 2 although it is the first reported
    // after activation.
    EXPECT_EQ(second["seq"], 2);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["note"], "a \"quoted\"\nline");
}

TEST(Analytics, ParametersThatAreNotAnObjectAreRefused) {
    DataDir dir;
    LogCapture capture;
    LocalAnalyticsService analytics(dir.path);
    // Activated first, so that a count of 0 means the events were refused and are not just
    // waiting.
    analytics.Activate({});
    analytics.ReportEvent("x", "[1]");
    analytics.ReportEvent("y", "{not json");
    EXPECT_EQ(analytics.EventsWritten(), 0u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

TEST(Analytics, TheKeyAppearsInNoLogAndNoFile) {
    DataDir dir;
    LogCapture capture;
    dir.Write("settings.json", std::string(R"({"analyticsKey": ")") + kKey + "\"}");
    auto services = Services::Local(dir.path);
    auto loaded = LoadAnalyticsKey(dir.path, nullptr);
    ASSERT_TRUE(loaded.key);
    // Logs the key object on purpose: the formatter must put the placeholder in its place.
    Log::Info("analytics key {}", *loaded.key);
    services->Analytics().Activate({loaded.key, false});
    services->Analytics().ReportEvent("level_completed", ToJson({{"level", "4"}}));
    services->Social().Init([] {});
    services->Social().ActivateApp();
    // This file holds the key in plain text by design, so it has to go before the directory is
    // searched.
    std::filesystem::remove(dir.path / "settings.json");  // the one file the player wrote
    const std::string files = dir.AllFiles();
    // Both services must have written something, or finding no key would prove nothing.
    EXPECT_NE(files.find("level_completed"), std::string::npos);
    EXPECT_NE(files.find("activation"), std::string::npos);
    EXPECT_EQ(files.find(kKey), std::string::npos);
    EXPECT_EQ(files.find("3f2b8c1e"), std::string::npos);
    for (const LogLine& line : capture.Lines()) {
        EXPECT_EQ(line.text.find("3f2b8c1e"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Plain, "<hidden>"));
}

TEST(Social, InitialisesOrFailsAndRecordsActivations) {
    DataDir dir;
    LocalSocialService social(dir.path, /*failInit=*/true);
    int completions = 0;
    social.Init([&] { ++completions; });
    // A failed Init still calls its callback, which is why completions reaches 2 below; the
    // callback alone does not tell success from failure.
    EXPECT_FALSE(social.IsInitialized());
    social.ActivateApp();
    // An activation before a successful Init is dropped, not saved up: the file later starts at 1.
    EXPECT_EQ(social.Activations(), 0);
    social.SetFailInit(false);
    social.Init([&] { ++completions; });
    EXPECT_TRUE(social.IsInitialized());
    social.ActivateApp();
    social.ActivateApp();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(dir.Lines("social.jsonl"),
              (std::vector<std::string>{R"({"activation":1})", R"({"activation":2})"}));
}

TEST(Services, StartupHooksRunOnceInOrder) {
    DataDir dir;
    Engine engine;
    auto* services = engine.AddSystem(Services::Local(dir.path));
    EXPECT_EQ(Services::Of(engine), services);
    std::vector<std::string> ran;
    services->AddStartupHook("analytics", [&](Engine&) { ran.push_back("analytics"); });
    // A hook may add another one while the hooks are running. The late one runs in the same pass
    // and counts towards the 3 returned.
    services->AddStartupHook("social", [&](Engine& e) {
        ran.push_back("social");
        Services::Of(e)->AddStartupHook("late", [&](Engine&) { ran.push_back("late"); });
    });
    EXPECT_EQ(services->RunStartupHooks(engine), 3);
    // Hooks that have run are not run again.
    EXPECT_EQ(services->RunStartupHooks(engine), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"analytics", "social", "late"}));
}

TEST(Services, StringMapsBecomeOneJsonObject) {
    EXPECT_EQ(ToJson({}), "{}");
    // Compares parsed values, so the order of the keys in the text does not matter.
    EXPECT_EQ(nlohmann::json::parse(ToJson({{"level", "3"}, {"b", "x"}})),
              nlohmann::json({{"level", "3"}, {"b", "x"}}));
}

}  // namespace
}  // namespace ps::test
