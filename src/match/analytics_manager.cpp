/*
 * Each game moment becomes an event key with string parameters, which is turned into JSON,
 * reported to the engine's services and echoed to the log. The manager's handlers only choose key
 * and parameters; the builder does the sending. One manager per thread is published as Instance,
 * and its Awake and OnDestroy keep that pointer valid.
 */
#include "match/analytics_manager.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/log/log.h"
#include "platform/services/services.h"

namespace ps {

Analytics::AnalyticsEventBuilder& Analytics::AnalyticsEventBuilder::Param(
    const std::string& paramName, const std::string& paramValue) {
    _parameters[paramName] = paramValue;
    return *this;
}

void Analytics::AnalyticsEventBuilder::Send() {
    const std::string json = ToJson(_parameters);
    // Without services, as when the engine was set up with no data directory, the event is only
    // logged.
    if (Services* services = Services::Of(_engine)) services->Analytics().ReportEvent(_key, json);
    Analytics::Log(_key, json);
}

void Analytics::Log(const std::string& key, const std::string& value) {
    // The ps:: is needed because plain Log here names this class's own method.
    ps::Log::Info("<color=green>[Analytics] >> " + key + " : " + value + "</color>");
}

void AnalyticsManager::Awake() {
    // Another engine's manager on this thread would take this engine's reports.
    if (!MayPublishOver(Instance, *this)) {
        detail::AssertFailed("MayPublishOver(Instance, *this)",
                             "two engines on one thread: run each on its own thread", __FILE__,
                             __LINE__);
    }
    // A later manager of the same engine leaves the first one published and does not outlive scene
    // loads itself.
    if (Instance) return;
    Instance = this;
    GetEngine().Scenes().DontDestroyOnLoad(GetGameObject());
}

void AnalyticsManager::OnDestroy() {
    // Only the published manager clears the pointer, so destroying a duplicate leaves Instance
    // alone.
    if (Instance == this) Instance = nullptr;
}

void AnalyticsManager::SendLevel(const char* key, int number) {
    Analytics::Key(GetEngine(), key).Param("level", std::to_string(number)).Send();
}

void AnalyticsManager::OnLevelStarted(int number) {
    SendLevel("level_started", number);
}

void AnalyticsManager::OnLevelCompleted(int number) {
    SendLevel("level_completed", number);
}

void AnalyticsManager::OnLevelFailed(int number) {
    SendLevel("level_failed", number);
}

void AnalyticsManager::OnTutorStepFinished(int number, const std::string& name) {
    // The step's name becomes part of the key: step 2 named "move" sends "tutor_move" with step
    // "2".
    Analytics::Key(GetEngine(), "tutor_" + name).Param("step", std::to_string(number)).Send();
}

}  // namespace ps
