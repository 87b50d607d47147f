// The greedy policy: at the mirror's timing, the dearest card the bot can pay for and play now
// (a tower card needs an open cell or a tower of its kind to merge into), ties to the leftmost.
#include <string>

#include "combat/magic/magic_cards.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "content/records.h"
#include "harness/autoplay.h"
#include "match/resource_manager.h"
#include "platform/ui/controls.h"

namespace ps {

namespace {

float Balance() {
    return ResourceManager::Instance ? ResourceManager::Instance->Resource() : 0.0f;
}

}  // namespace

// One walk over the hand keeps the best card so far, then the switch taps it. The decision list is
// not used, and a failed tap is not followed by the second-best card; the next timed decision
// starts over.
void AutoplayBot::TakeGreedyDecision() {
    enum class Kind { None, Tower, Unit, Magic } best = Kind::None;
    // Below any real cost, so a card that costs 0 can still be chosen.
    int bestCost = -1;
    std::size_t bestIndex = 0;
    auto consider = [&](Kind kind, std::size_t index, int cost) {
        // An equal cost does not replace the best, so ties go to towers, then units, then magic.
        // With a balance of 60, a tower at 50 beats a unit at 50, and a magic at 80 is passed
        // over.
        if (static_cast<float>(cost) > Balance() || cost <= bestCost) return;
        best = kind;
        bestCost = cost;
        bestIndex = index;
    };

    _cellChoices.clear();
    for (const Ref<GridCell>& cell : _cells) {
        if (cell && cell->IsOpen()) _cellChoices.push_back(cell.Get());
    }
    const BuildingManager* building = BuildingManager::Instance;
    // Refills the shared list on each call, so it holds targets only for the kind asked about
    // last.
    auto mergeTargets = [&](const TowerData& kind) {
        _towerChoices.clear();
        if (!building) return;
        for (const Ref<Tower>& ref : building->SpawnedTowerLinks()) {
            Tower* tower = ref.Get();
            const TowerData* data = tower ? tower->Data() : nullptr;
            if (data && data->TowerType == kind.TowerType &&
                tower->CurrentLevel() < data->MaxMergeLevel)
                _towerChoices.push_back(tower);
        }
    };
    for (std::size_t i = 0; i < _towerCards.size(); ++i) {
        const TowerUIButton* card = _towerCards[i].Get();
        const Tower* tower = card ? card->CurrentTower() : nullptr;
        if (!tower || !tower->Data() || !Allowed(tower->Data()->Name)) continue;
        mergeTargets(*tower->Data());
        // Both sides must be below the top level: the card here, the standing tower inside
        // mergeTargets.
        const bool canMerge =
            !_towerChoices.empty() && card->CurrentLevel() < tower->Data()->MaxMergeLevel;
        if (!_cellChoices.empty() || canMerge) consider(Kind::Tower, i, card->CurrentCost());
    }
    for (std::size_t i = 0; i < _unitCards.size(); ++i) {
        const BotPlayer* bot = _unitCards[i] ? _unitCards[i]->CurrentBot() : nullptr;
        if (bot && bot->Params() && Allowed(bot->Params()->Name))
            consider(Kind::Unit, i, bot->Params()->Cost);
    }
    if (MagicCardReady() && Allowed(_magicCard->CurrentMagic()->Name))
        consider(Kind::Magic, 0, _magicCard->CurrentMagic()->CurrentCost);

    switch (best) {
        case Kind::None:
            return;
        // The pointers need no null test: bestIndex was set in this same call by a card that
        // passed them.
        case Kind::Unit: {
            BotButton* card = _unitCards[bestIndex].Get();
            auto* button = card->GetComponent<Button>();
            const std::string name = card->CurrentBot()->Params()->Name;
            if (button && button->Press()) Played(name);
            return;
        }
        case Kind::Magic:
            TapMagicCard();
            return;
        case Kind::Tower: {
            TowerUIButton* card = _towerCards[bestIndex].Get();
            const TowerData& data = *card->CurrentTower()->Data();
            const std::string name = data.Name;
            // A free cell first; a merge only when the grid is full.
            if (!_cellChoices.empty()) {
                // The list was filled at the top of this call, and nothing has been tapped since.
                GridCell* cell = _cellChoices[static_cast<std::size_t>(
                    _random.Range(0, static_cast<int>(_cellChoices.size())))];
                if (!Select(card)) return;
                cell->OnTap();
            } else {
                // The walk left the list holding the last card's kind, so it is built again for
                // the chosen one. It cannot be empty: with no open cell, a tower card qualified
                // only through a merge target.
                mergeTargets(data);
                Tower* target = _towerChoices[static_cast<std::size_t>(
                    _random.Range(0, static_cast<int>(_towerChoices.size())))];
                if (!Select(card)) return;
                target->OnTap();
            }
            Played(name);
            return;
        }
    }
}

}  // namespace ps
