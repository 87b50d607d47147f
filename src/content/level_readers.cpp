// The level table, the opponent names and the battle-scene values.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "content/file_shape.h"
#include "content/object_reader.h"
#include "content/record_readers.h"

namespace ps {
namespace {

using Json = nlohmann::json;

// These chances run from 0 to 100, so a file gives 25 for a quarter; MergeChange below is checked
// against kFraction instead.
constexpr FloatRange kChance{0.0, 100.0};
constexpr FloatRange kDecisionTime{0.0, 600.0};
constexpr FloatRange kCoordinate{-1000.0, 1000.0};

// Reads one level and carries on after a bad value, so a single run can report several faults. The
// magic names are only gathered, together with their path; nothing here checks that such cards
// exist.
void ReadLevel(ObjectReader& r, LevelConfig& level, MagicNameRefs& magic) {
    // LevelParams
    r.Float("WinReward", level.WinReward, kNonNegative);
    r.Float("LoseReward", level.LoseReward, kNonNegative);
    r.Float("EnemyStartIncome", level.EnemyStartIncome, {0.0, 1000.0, true});
    // Enemy AI Hand
    magic.path = r.PathOf("MagicBot");
    // Magic is named by card name, units and towers by template id.
    for (auto [key, list, maxLength] :
         {std::tuple{"MagicBot", &magic.names, kMaxNameLength},
          std::tuple{"EnemyBot", &level.EnemyBot, kMaxIdLength},
          std::tuple{"EnemyTower", &level.EnemyTower, kMaxIdLength}}) {
        // Emptiness is tested only for a list that was read, so a list that failed to read is not
        // called empty as well.
        if (r.StringList(key, *list, maxLength) && list->empty()) {
            r.Sink().Add(r.PathOf(key), "must not be empty: the opponent deals from it");
        }
    }
    // Enemy AI decision pararms
    const bool minOk = r.Float("MinTimeToDecision", level.MinTimeToDecision, kDecisionTime);
    // The two times are compared only when both were read; otherwise a value from the file would
    // be held against one that did not come from it. Equal times pass; a minimum of 5 with a
    // maximum of 3 is faulted at the maximum's path.
    const bool maxOk = r.Float("MaxTimeToDecision", level.MaxTimeToDecision, {0.0, 600.0, true});
    if (minOk && maxOk && level.MinTimeToDecision > level.MaxTimeToDecision) {
        r.Sink().Add(
            r.PathOf("MaxTimeToDecision"),
            "is below MinTimeToDecision (" + std::to_string(level.MinTimeToDecision) + ")");
    }
    r.Float("MergeChange", level.MergeChange, kFraction, Need::Optional);
    bool chancesOk = true;
    for (auto [key, chance] : {std::pair{"BuildChance", &level.BuildChance},
                               std::pair{"SpawnChance", &level.SpawnChance},
                               std::pair{"MagicChance", &level.MagicChance}}) {
        // An absent optional key also gives false, so Has tells it apart from a value that is
        // present but bad. Only a bad one switches off the sum check below.
        if (!r.Float(key, *chance, kChance, Need::Optional) && r.Has(key)) chancesOk = false;
    }
    // The three need not add up to 100: 0, 0 and 5 pass, and just 0, 0 and 0 is faulted.
    if (chancesOk && level.BuildChance + level.SpawnChance + level.MagicChance <= 0.0f) {
        r.Sink().Add(r.PathOf("BuildChance"),
                     "BuildChance, SpawnChance and MagicChance are all 0; the opponent could "
                     "only ever build");
    }
    // Enemy AI card level
    r.Int("CardLevel", level.CardLevel, {0, 100});
}

// The tower type is read first because it decides which of the other keys belong here: single
// bullet values, or the fire zone's lists.
void ReadWeapon(ObjectReader& r, TowerWeapon& weapon) {
    if (!r.Enum("TowerType", weapon.TowerType)) {
        // Without a type there is no telling which pair of keys is wrong, so all four are let
        // through and the type stays the one thing to correct.
        for (const char* key : {"Damage", "BulletSpeed", "FireDamage", "FireRate"})
            r.Allow(key);
        return;
    }
    if (weapon.TowerType != TowerType::Grill) {
        r.Float("Damage", weapon.Damage, {0.0, 100'000.0, true});
        r.Float("BulletSpeed", weapon.BulletSpeed, {0.0, 500.0, true});
        r.Forbid("FireDamage", "only the Grill has a fire zone");
        r.Forbid("FireRate", "only the Grill has a fire zone");
        return;
    }
    r.Forbid("Damage", "the Grill shoots no bullet; its fire zone has FireDamage");
    r.Forbid("BulletSpeed", "the Grill shoots no bullet");
    // The lists go into vectors first, since the file may hold any number of values while the
    // weapon takes exactly three.
    std::vector<float> damage;
    std::vector<float> rate;
    const bool damageOk = r.FloatList("FireDamage", damage, {0.0, 100'000.0, true});
    // Faster than a physics step (0.02 s) would tick once per step anyway.
    const bool rateOk = r.FloatList("FireRate", rate, {0.02, 60.0});
    // Each list keeps its own result, so a fault in one does not stop the other from being checked
    // and stored.
    for (auto [ok, list, key, out] :
         {std::tuple{damageOk, &damage, "FireDamage", &weapon.FireDamage},
          std::tuple{rateOk, &rate, "FireRate", &weapon.FireRate}}) {
        if (!ok) continue;
        if (list->size() != 3) {
            r.Sink().Add(r.PathOf(key), "must hold 3 values, one per level band; holds " +
                                            std::to_string(list->size()));
            continue;
        }
        // std::copy does not check or grow its target, so the size test has to come before it.
        std::copy(list->begin(), list->end(), out->begin());
    }
}

void ReadField(ObjectReader& r, FieldLayout& field) {
    r.Float("Width", field.Width, {0.0, 500.0, true});
    r.Float("Length", field.Length, {0.0, 1000.0, true});
    r.Float("CellSize", field.CellSize, {0.0, 100.0, true});
    r.Int("Columns", field.Columns, {1, 30});
    r.Int("Rows", field.Rows, {1, 30});
    r.Float("BaseZ", field.BaseZ, kCoordinate);
    // Only one side's rows are given: AddCells places the player's from FirstRowZ and negates z
    // for the opponent's.
    r.Float("FirstRowZ", field.FirstRowZ, kCoordinate);
    r.Float("SpawnZ", field.SpawnZ, kCoordinate);
    if (r.FloatList("SpawnX", field.SpawnX, kCoordinate) && field.SpawnX.empty()) {
        r.Sink().Add(r.PathOf("SpawnX"), "must not be empty: units need a spawn point");
    }
    r.Float("TowerFootprint", field.TowerFootprint, {0.0, 100.0, true});
    r.Float("AgentRadius", field.AgentRadius, {0.0, 10.0, true});
}

}  // namespace

// Each record adds one entry to `out.Levels` and one to `magicBot` before it is read, so even a
// faulty level keeps its place and the two lists grow in step.
void ReadLevelsFile(const Json& doc, FaultSink& sink, LevelsConfig& out,
                    std::vector<MagicNameRefs>& magicBot) {
    ObjectReader file(doc, "$", sink);
    // "$schema" is the usual key for pointing editors at a JSON Schema; it is accepted, and its
    // value is not used here.
    file.Allow("$schema");
    const bool perRankOk = file.Int("LevelsForRank", out.LevelsForRank, {1, 100});
    ForEachRecord(file, "Levels", [&](const Json& value, std::string path) {
        ObjectReader r(value, std::move(path), sink);
        // This reference holds only until the next record, because growing the vector may move its
        // elements.
        LevelConfig& level = out.Levels.emplace_back();
        ReadLevel(r, level, magicBot.emplace_back());
        r.Finish();
    });
    // The rank display has one emblem per rank; a rank past them would show none.
    if (perRankOk && out.RankCount() > kRankEmblemCount) {
        sink.Add(file.PathOf("Levels"),
                 "holds " + std::to_string(out.Levels.size()) + " levels, which at " +
                     std::to_string(out.LevelsForRank) + " per rank (LevelsForRank) make " +
                     std::to_string(out.RankCount()) + " ranks; the rank display has " +
                     std::to_string(kRankEmblemCount) + " emblems, so at most " +
                     std::to_string(kRankEmblemCount * out.LevelsForRank) + " levels fit");
    }
    file.Finish();
}

void ReadNamesFile(const Json& doc, FaultSink& sink, EnemyNames& out) {
    ObjectReader file(doc, "$", sink);
    file.Allow("$schema");
    // Shown in the opponent strip, so kept short.
    if (file.StringList("Names", out.Names, 24) && out.Names.empty()) {
        sink.Add(file.PathOf("Names"), "must not be empty: the opponent needs a name");
    }
    file.Finish();
}

void ReadBattleFile(const Json& doc, FaultSink& sink, BattleSettings& out,
                    MagicNameRefs& playerMagic) {
    ObjectReader r(doc, "$", sink);
    r.Allow("$schema");
    r.Int("MatchDuration", out.MatchDuration, {10, 3600});
    r.Float("BaseHealth", out.BaseHealth, {0.0, 1'000'000.0, true});
    r.Float("PlayerStartResource", out.PlayerStartResource, kNonNegative);
    r.Float("EnemyStartResource", out.EnemyStartResource, kNonNegative);
    r.Float("PlayerStartIncome", out.PlayerStartIncome, {0.0, 1000.0});
    r.Int("MagicCooldownFirst", out.MagicCooldownFirst, {0, 600});
    r.Int("MagicCooldownGlobal", out.MagicCooldownGlobal, {1, 600});
    r.Float("MagicUseWindow", out.MagicUseWindow, {0.0, 600.0, true});
    r.Int("DeckLimit", out.DeckLimit, {1, 32}, Need::Optional);
    if (r.FloatList("IncomeMarkers", out.IncomeMarkers, {0.0, 1000.0, true})) {
        const std::vector<float>& m = out.IncomeMarkers;
        // The size is tested first so that both elements exist when compared. 10 and 25 pass; 10
        // and 10 do not, since the thresholds must rise strictly.
        if (m.size() != 2 || !(m[0] < m[1])) {
            sink.Add(r.PathOf("IncomeMarkers"),
                     "must be two rising thresholds: middle, then high income");
        }
    }
    // The path is set before the list is read, so it is there for the fault below and for whoever
    // looks the names up later.
    playerMagic.path = r.PathOf("PlayerMagic");
    if (r.StringList("PlayerMagic", playerMagic.names, kMaxNameLength) &&
        playerMagic.names.empty()) {
        sink.Add(playerMagic.path, "must not be empty: the magic card deals from it");
    }
    ForEachRecord(r, "Weapons", [&](const Json& value, std::string path) {
        ObjectReader w(value, std::move(path), sink);
        // Weapons are stored in file order, one per record, including a record whose type could
        // not be read.
        ReadWeapon(w, out.Weapons.emplace_back());
        w.Finish();
    });
    // Without a usable member the pointer is null and `out.Field` is left as it was.
    if (const Json* field = r.Member("Field")) {
        ObjectReader f(*field, r.PathOf("Field"), sink);
        ReadField(f, out.Field);
        f.Finish();
    }
    r.Finish();
}

}  // namespace ps
