// The analytics and social services the game reports to, behind interfaces, with local
// implementations that write JSON lines into the data directory; and the start-up hooks that
// run once before the first scene loads. Services is an engine system so that game code finds
// it through the engine; it survives scene loads with the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/api_key.h"

namespace ps {

struct AnalyticsConfig {
    std::optional<ApiKey> apiKey;
    // Whether the service counts the first activation as an app update.
    bool firstActivationIsUpdate = false;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Activate(const AnalyticsConfig& config) = 0;
    virtual bool IsActive() const = 0;
    // `jsonParameters` is the text of one JSON object.
    virtual void ReportEvent(std::string_view name, std::string_view jsonParameters) = 0;
    // An event that was reported but not written: the run ends as a failed write.
    virtual bool WriteFailed() const { return false; }
};

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    // Calls `onComplete` when initialisation has finished, whether or not it succeeded.
    virtual void Init(std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual bool WriteFailed() const { return false; }
};

// Appends each event to <dataDir>/events.jsonl as one line:
//     {"seq":1,"event":"level_started","params":{"level":"3"}}
// Events reported before activation wait in memory and are written when it comes. Parameters
// that are not a JSON object are refused with a logged error. The key is kept in memory only.
class LocalAnalyticsService final : public AnalyticsService {
public:
    explicit LocalAnalyticsService(std::filesystem::path dataDir);

    void Activate(const AnalyticsConfig& config) override;
    bool IsActive() const override { return _active; }
    void ReportEvent(std::string_view name, std::string_view jsonParameters) override;
    bool WriteFailed() const override { return _writeFailed; }

    bool HasKey() const { return _config.apiKey.has_value(); }
    bool FirstActivationIsUpdate() const { return _config.firstActivationIsUpdate; }
    std::uint64_t EventsWritten() const { return _written; }
    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Write(const std::string& line);

    std::filesystem::path _file;
    AnalyticsConfig _config;
    bool _active = false;
    bool _reportedFailure = false;
    bool _writeFailed = false;
    std::uint64_t _seq = 0;
    std::uint64_t _written = 0;
    std::vector<std::string> _pending;
};

// Initialises at once (or fails to, when told to for tests) and appends each app activation
// to <dataDir>/social.jsonl as {"activation":n}.
class LocalSocialService final : public SocialService {
public:
    explicit LocalSocialService(std::filesystem::path dataDir, bool failInit = false);

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onComplete) override;
    void ActivateApp() override;
    bool WriteFailed() const override { return _writeFailed; }

    int Activations() const { return _activations; }
    int InitAttempts() const { return _initAttempts; }
    void SetFailInit(bool fail) { _failInit = fail; }

private:
    std::filesystem::path _file;
    bool _failInit;
    bool _initialized = false;
    bool _writeFailed = false;
    int _activations = 0;
    int _initAttempts = 0;
};

// The text of one JSON object whose members are the map's names and string values.
std::string ToJson(const std::map<std::string, std::string>& values);

class Services final : public EngineSystem {
public:
    Services(std::unique_ptr<AnalyticsService> analytics, std::unique_ptr<SocialService> social);
    // The local services writing into `dataDir`.
    static std::unique_ptr<Services> Local(const std::filesystem::path& dataDir);
    // The engine's services, or null when none were installed.
    static Services* Of(Engine& engine) { return engine.GetSystem<Services>(); }

    AnalyticsService& Analytics() { return *_analytics; }
    SocialService& Social() { return *_social; }

    // Hooks run in the order added, once, by RunStartupHooks.
    void AddStartupHook(std::string name, std::function<void(Engine&)> hook);
    // Runs every hook not run yet; call it before the first scene loads. Returns how many ran.
    int RunStartupHooks(Engine& engine);
    // Whether either service failed to write what it was given.
    bool WriteFailed() const { return _analytics->WriteFailed() || _social->WriteFailed(); }

private:
    struct Hook {
        std::string name;
        std::function<void(Engine&)> run;
        bool done = false;
    };
    std::unique_ptr<AnalyticsService> _analytics;
    std::unique_ptr<SocialService> _social;
    std::vector<Hook> _hooks;
};

}  // namespace ps
