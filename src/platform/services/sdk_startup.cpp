/*
 * Turns the two start-up hooks into activated services. The analytics hook loads the key and
 * activates at once, while the social hook only creates an object, whose component does the work
 * later in Start and on regained focus. Both do nothing when the engine has no Services.
 */
#include "platform/services/sdk_startup.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/services/services.h"

namespace ps {

void AnalyticsSdkActivator::Activate(Engine& engine, const std::filesystem::path& dataDir) {
    Services* services = Services::Of(engine);
    if (!services) return;
    ApiKeyResult key = LoadAnalyticsKey(dataDir, std::getenv(kAnalyticsKeyVariable));
    if (!key.Ok()) Log::Error("analytics: {}", key.error);
    AnalyticsConfig config;
    // After an error this is empty, and activation goes ahead all the same.
    config.apiKey = std::move(key.key);
    config.firstActivationIsUpdate = false;
    services->Analytics().Activate(config);
}

void AnalyticsInitializer::Init(Engine& engine) {
    // Made straight into the persistent scene: no scene is loaded yet at start-up.
    GameObject* object = engine.Scenes().PersistentScene().CreateObject("[Analytics]");
    object->AddComponent<SocialSdkActivation>();
}

void SocialSdkActivation::Start() {
    Activate();
}

void SocialSdkActivation::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) Activate();
}

void SocialSdkActivation::Activate() {
    Services* services = Services::Of(GetEngine());
    if (!services) return;
    SocialService& social = services->Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // Completion does not mean success, so the callback checks again. It holds the service by
    // reference, so the service must outlive a pending Init.
    social.Init([&social] {
        if (social.IsInitialized()) {
            social.ActivateApp();
        } else {
            Log::Info("social: the service failed to initialise; trying again at the next focus");
        }
    });
}

void AddServiceStartupHooks(Services& services, const std::filesystem::path& dataDir) {
    // The directory is captured by copy because the hook runs after this function has returned.
    services.AddStartupHook("analytics", [dataDir](Engine& engine) {
        AnalyticsSdkActivator::Activate(engine, dataDir);
    });
    services.AddStartupHook("social", [](Engine& engine) { AnalyticsInitializer::Init(engine); });
}

}  // namespace ps
