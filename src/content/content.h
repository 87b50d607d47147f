// The game's content: card records, the level table, opponent names and battle values, loaded
// once per run from content/*.json and shared by reference. Loading checks every field and
// every reference and returns all faults; the game does not start on faulty content.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/battle_settings.h"
#include "content/content_fault.h"
#include "content/records.h"
#include "content/template_ids.h"

namespace ps {

class Store;

struct Content {
    Content() = default;
    Content(const Content&) = delete;  // levels and settings point into Magic
    Content& operator=(const Content&) = delete;

    std::deque<TowerData> Towers;       // in content order: the player's tower list
    std::deque<EnemyWaveParams> Units;  // in content order: the player's unit list
    std::deque<::ps::Magic> Magics;
    LevelsConfig Levels;
    ::ps::EnemyNames EnemyNames;
    BattleSettings Battle;
    // The tower cards a new player starts with (IsOpen and IsSelected as the content gives
    // them), kept apart from the records, which take on the stored progression.
    std::vector<std::string> StartingTowers;

    TowerData* FindTower(std::string_view name);
    EnemyWaveParams* FindUnit(std::string_view name);
    const ::ps::Magic* FindMagic(std::string_view name) const;

    // Load() or Save() of every tower and unit card.
    void LoadProgress(const Store& store);
    void SaveProgress(Store& store) const;
};

inline constexpr std::array<std::string_view, 6> kContentFiles{
    "towers.json", "units.json", "magic.json", "levels.json", "enemy_names.json", "battle.json"};

struct ContentLoadResult {
    std::unique_ptr<Content> content;  // null when any fault was found
    std::vector<ContentFault> faults;
};

// Reads kContentFiles from `dir`. `templates` are the template ids content may name.
ContentLoadResult LoadContent(const std::filesystem::path& dir,
                              std::span<const TemplateInfo> templates = GameTemplates());

// The same from texts by file name (tests, the fuzzer); a file missing from `texts` is a
// fault. `dir` only prefixes the file names in faults.
ContentLoadResult LoadContentFromTexts(const std::map<std::string, std::string, std::less<>>& texts,
                                       const std::filesystem::path& dir,
                                       std::span<const TemplateInfo> templates = GameTemplates());

// The content folder of this build.
std::filesystem::path DefaultContentDir();

}  // namespace ps
