// AnalyticsManager: turns game moments (level started, completed, failed; tutorial steps) into
// analytics events. The first one made becomes the Instance and survives scene loads.
#pragma once

#include <map>
#include <string>

#include "platform/core/component.h"

namespace ps {

class Engine;

// Builds one event from a key and string parameters and reports it.
class Analytics {
public:
    class AnalyticsEventBuilder {
    public:
        AnalyticsEventBuilder(Engine& engine, std::string key)
            : _engine(engine), _key(std::move(key)) {}
        // Replaces an earlier value of the same name.
        AnalyticsEventBuilder& Param(const std::string& paramName, const std::string& paramValue);
        // Hands the event to the analytics service, then echoes it to the debug log.
        void Send();

    private:
        Engine& _engine;
        std::string _key;
        std::map<std::string, std::string> _parameters;
    };

    static AnalyticsEventBuilder Key(Engine& engine, const std::string& key) {
        return AnalyticsEventBuilder(engine, key);
    }
    static void Log(const std::string& key, const std::string& value);
};

class AnalyticsManager final : public Component {
    PS_COMPONENT(AnalyticsManager)

    static inline thread_local AnalyticsManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void OnLevelStarted(int number);
    void OnLevelCompleted(int number);
    void OnLevelFailed(int number);
    void OnTutorStepFinished(int number, const std::string& name);

private:
    void SendLevel(const char* key, int number);
};

}  // namespace ps
