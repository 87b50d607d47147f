// GlobalResourceManager: the persistent currency, earned by match results and spent in the menu.
// Each scene has its own manager, a cache of the store that writes through on every change.
#pragma once

#include "platform/core/event.h"
#include "platform/core/singleton.h"
#include "platform/ui/graphic.h"

namespace ps {

class GlobalResourceManager final : public Singleton<GlobalResourceManager> {
    PS_COMPONENT(GlobalResourceManager)

    template <class V>
    void Fields(V& v) {
        v("_resourceText", _resourceText);
    }

    static constexpr const char* GlobalResourceKey = "GlobalResourceKey";

    Event<> OnResourceValueChange;
    Event<> OnAddMoneyFromEnemy;

    void Awake() override;

    float Resource() const { return _resource; }
    void AddResource(float value, bool fromMonster);
    // Spends `value` when the balance covers it (equality included); otherwise shakes the label
    // red and changes nothing.
    bool TryGetResource(float value);

    Ref<Text> _resourceText;  // optional

private:
    void Load();
    void Save();
    void ShowValues();
    void PlayRefused();
    void PlayPaid();

    float _resource = 0.0f;
};

// The balance as the float's shortest decimal text ("1250", "12.5").
std::string FormatGlobal(float balance);

// A second label mirroring the balance.
class GlobalResourceShower final : public Component {
    PS_COMPONENT(GlobalResourceShower)

    template <class V>
    void Fields(V& v) {
        v("_resourceText", _resourceText);
    }

    // Follows the balance while shown, so a label on a result screen is right from the frame
    // the screen appears.
    void OnEnable() override;
    void OnDisable() override;
    void UpdateVisual();

    Ref<Text> _resourceText;

private:
    Ref<GlobalResourceManager> _source;
};

}  // namespace ps
