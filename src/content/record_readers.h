// Reading each content file into its records, with the checks that need only the record
// itself. Checks across records and files are in content_checks.h.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/battle_settings.h"
#include "content/content_fault.h"
#include "content/records.h"

namespace ps {

// Limits shared by readers and checks.
inline constexpr std::size_t kMaxNameLength = 32;
inline constexpr std::size_t kMaxDescriptionLength = 300;
inline constexpr std::size_t kMaxIdLength = 64;
inline constexpr int kMaxTowerLevel = 10;  // set-up and merges stop at level 10

// Names of magic cards as written in a file, resolved to records once every file is read.
struct MagicNameRefs {
    std::vector<std::string> names;
    std::string path;  // of the list
};

void ReadTowersFile(const nlohmann::json& doc, FaultSink& sink, std::deque<TowerData>& out);
void ReadUnitsFile(const nlohmann::json& doc, FaultSink& sink, std::deque<EnemyWaveParams>& out);
void ReadMagicFile(const nlohmann::json& doc, FaultSink& sink, std::deque<Magic>& out);
void ReadLevelsFile(const nlohmann::json& doc, FaultSink& sink, LevelsConfig& out,
                    std::vector<MagicNameRefs>& magicBot);
void ReadNamesFile(const nlohmann::json& doc, FaultSink& sink, EnemyNames& out);
void ReadBattleFile(const nlohmann::json& doc, FaultSink& sink, BattleSettings& out,
                    MagicNameRefs& playerMagic);

}  // namespace ps
