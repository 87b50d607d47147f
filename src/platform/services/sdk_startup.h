// The services' start-up, run once before the first scene loads: AnalyticsSdkActivator
// activates the analytics service with the configured key, and AnalyticsInitializer makes the
// persistent "[Analytics]" object whose SocialSdkActivation initialises and activates the social
// service. Without them analytics events would wait in memory for the whole run.
#pragma once

#include <filesystem>

#include "platform/core/component.h"

namespace ps {

class Engine;
class Services;

class AnalyticsSdkActivator {
public:
    // Reads the key from the environment or the data dir's settings; a bad key is logged and
    // the service is activated without one, so events are still written locally.
    static void Activate(Engine& engine, const std::filesystem::path& dataDir);
    static bool IsFirstLaunch() { return true; }
};

class AnalyticsInitializer {
public:
    static void Init(Engine& engine);
};

// Activates the app with the social service before its first frame and on each regained
// focus, initialising the service first when it is not yet.
class SocialSdkActivation final : public Component {
    PS_COMPONENT(SocialSdkActivation)

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void Activate();
};

// Adds both to the services' start-up hooks, in that order.
void AddServiceStartupHooks(Services& services, const std::filesystem::path& dataDir);

}  // namespace ps
