#include "content/records.h"

#include <algorithm>

#include "platform/store/store.h"

namespace ps {
namespace {

constexpr const char* kIsOpen = "_IsOpen";
constexpr const char* kIsSelected = "_IsSelected";
constexpr const char* kUpgradeNumber = "_UpragdeNumber";  // the stored key is spelled so

struct Progress {
    bool& isOpen;
    bool& isSelected;
    int& upgradeNumber;
};

void SaveProgress(Store& store, const std::string& prefix, bool isOpen, bool isSelected,
                  int upgradeNumber) {
    store.SetInt(prefix + kIsOpen, isOpen ? 1 : 0);
    store.SetInt(prefix + kIsSelected, isSelected ? 1 : 0);
    store.SetInt(prefix + kUpgradeNumber, upgradeNumber);
}

// Unlock and selection fall back to the content value (a new player's cards); the upgrade count
// starts from 0 whatever the content says. A stored count outside 0..maxUpgrades (a damaged file,
// or content that now offers fewer upgrades) is clamped: it indexes the upgrade prices.
void LoadProgress(const Store& store, const std::string& prefix, Progress progress,
                  int maxUpgrades) {
    if (store.HasKey(prefix + kIsOpen)) progress.isOpen = store.GetInt(prefix + kIsOpen) > 0;
    if (store.HasKey(prefix + kIsSelected)) {
        progress.isSelected = store.GetInt(prefix + kIsSelected) > 0;
    }
    const int stored = store.GetInt(prefix + kUpgradeNumber, 0);
    progress.upgradeNumber = std::clamp(stored, 0, std::max(0, maxUpgrades));
}

}  // namespace

void TowerData::Save(Store& store) const {
    SaveProgress(store, KeyPrefix(), IsOpen, IsSelected, UpgradeNumber);
}

void TowerData::Load(const Store& store) {
    LoadProgress(store, KeyPrefix(), {IsOpen, IsSelected, UpgradeNumber}, MaxUpgradeNumber);
}

void EnemyWaveParams::Save(Store& store) const {
    SaveProgress(store, KeyPrefix(), IsOpen, IsSelected, UpgradeNumber);
}

void EnemyWaveParams::Load(const Store& store) {
    LoadProgress(store, KeyPrefix(), {IsOpen, IsSelected, UpgradeNumber}, MaxUpgradeNumber);
}

}  // namespace ps
