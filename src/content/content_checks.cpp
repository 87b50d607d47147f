/*
 * Checks loaded content where one record or file depends on another, after the files have been
 * read into Content. CheckContent makes a Checker for a single run; it indexes towers and magic by
 * name, then takes each rule in turn, skipping those whose files did not parse. Broken rules
 * become entries in a shared fault list instead of stopping the run, so one pass can report many
 * faults. Besides checking, the run turns the magic names noted by the readers into pointers in
 * the levels and battle settings.
 */
#include "content/content_checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace ps {
namespace {

// The unit the menu tutorial has the player unlock and select.
constexpr std::string_view kTutorialUnit = "Cheese";

// Stream output drops trailing zeros, so 10.0f reads "10" in a message where std::to_string would
// give "10.000000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The first record of each name, as Content's Find functions answer: lookups from long lists
// of references stay linear.
template <class Record>
std::unordered_map<std::string_view, const Record*> IndexByName(const std::deque<Record>& records) {
    // Keys view the Name strings inside the records and values point at the records themselves.
    // Renaming or removing a record while the index is in use would leave it dangling.
    std::unordered_map<std::string_view, const Record*> index;
    index.reserve(records.size());
    for (const Record& record : records)
        index.emplace(record.Name, &record);
    // emplace leaves an existing key alone, which is what makes the first record of a repeated
    // name win.
    return index;
}

// Null means no record has the name. Whether that is a fault is the caller's choice: ResolveMagic
// reports it, TowerStages lets it pass.
template <class Record>
const Record* Lookup(const std::unordered_map<std::string_view, const Record*>& index,
                     std::string_view name) {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Path("Towers", 2, "Range") gives "$.Towers[2].Range"; without a field it stops at the record,
// "$.Towers[2]".
std::string Path(std::string_view list, std::size_t index, std::string_view field = {}) {
    std::string path = JsonIndex(JsonChild("$", list), index);
    return field.empty() ? path : JsonChild(path, field);
}

// Keeps references to the constructor's arguments, so these must outlive it.
class Checker {
public:
    Checker(Content& content, const ParsedFiles& parsed, const ContentFileNames& files,
            std::span<const TemplateInfo> templates, std::vector<ContentFault>& faults)
        : _c(content), _parsed(parsed), _files(files), _templates(templates), _faults(faults) {}

    // Faults come out in the order of the calls here. The two indexes must be filled before
    // TowerStages and ResolveMagic run: with an empty magic index each magic name would be
    // reported as unknown, and with an empty tower index a merge into another kind would go
    // unnoticed.
    void Run(const std::vector<MagicNameRefs>& levelMagic, const MagicNameRefs& playerMagic) {
        if (_parsed.towers) _towerByName = IndexByName(_c.Towers);
        if (_parsed.magic) _magicByName = IndexByName(_c.Magics);
        if (_parsed.towers) {
            UniqueNames(_c.Towers, _files.towers, "Towers", "tower card");
            StartingDeck(_c.Towers, _files.towers, "Towers", "tower");
        }
        if (_parsed.units) {
            UniqueNames(_c.Units, _files.units, "Units", "unit card");
            StartingDeck(_c.Units, _files.units, "Units", "unit");
        }
        if (_parsed.magic) UniqueNames(_c.Magics, _files.magic, "Magic", "magic card");
        if (_parsed.names) UniqueEnemyNames();
        if (_parsed.towers) TowerStages();
        if (_parsed.towers && _parsed.units) TemplateRecords();
        if (_parsed.levels) LevelTemplates();
        if (_parsed.levels && _parsed.magic) {
            // The lists are matched by position: levelMagic[i] holds the names for Levels[i]. The
            // double bound keeps the loop inside both if their lengths differ.
            for (std::size_t i = 0; i < levelMagic.size() && i < _c.Levels.Levels.size(); ++i) {
                ResolveMagic(levelMagic[i], _files.levels, _c.Levels.Levels[i].MagicBot);
            }
        }
        if (_parsed.battle && _parsed.magic) {
            ResolveMagic(playerMagic, _files.battle, _c.Battle.PlayerMagic);
        }
        if (_parsed.battle) {
            Weapons();
            Field();
        }
        if (_parsed.battle && _parsed.units) UnitReach();
        if (_parsed.towers && _parsed.units) TowerReach();
        if (_parsed.battle && _parsed.towers) DeckRoom(_c.Towers, "tower", false);
        if (_parsed.battle && _parsed.units) DeckRoom(_c.Units, "unit", true);
        if (_parsed.units && _parsed.levels) TutorialUnit();
    }

private:
    // The two zeros are Line and Column. These faults are found in records already read, so the
    // JSON path alone tells where they are.
    void Add(const std::string& file, std::string path, std::string message) {
        _faults.push_back({file, std::move(path), 0, 0, std::move(message)});
    }

    const TemplateInfo* FindTemplate(std::string_view id) const {
        for (const TemplateInfo& info : _templates) {
            if (info.Id == id) return &info;
        }
        return nullptr;
    }

    // Lists the ids of one kind for the unknown-template message, as "a, b", or "none" when the
    // kind has no templates.
    std::string KnownIds(TemplateKind kind) const {
        std::string text;
        for (const TemplateInfo& info : _templates) {
            if (info.Kind != kind) continue;
            text += (text.empty() ? "" : ", ") + std::string(info.Id);
        }
        return text.empty() ? "none" : text;
    }

    // A template id of the wanted kind, or a fault at `path`.
    const TemplateInfo* Template(const std::string& file, const std::string& path,
                                 const std::string& id, TemplateKind kind) {
        // A failed lookup adds exactly one fault, either for an unknown id or for an id of the
        // wrong kind, and returns null. Callers need only stop on null and must not report it
        // again.
        const TemplateInfo* info = FindTemplate(id);
        if (!info) {
            Add(file, path,
                "unknown " + std::string(TemplateKindName(kind)) + " template " + Quoted(id) +
                    "; known: " + KnownIds(kind));
            return nullptr;
        }
        if (info->Kind != kind) {
            Add(file, path,
                Quoted(id) + " is a " + std::string(TemplateKindName(info->Kind)) +
                    " template; a " + std::string(TemplateKindName(kind)) +
                    " template is needed here");
            return nullptr;
        }
        return info;
    }

    template <class Record>
    void UniqueNames(const std::deque<Record>& records, const std::string& file,
                     std::string_view list, std::string_view what) {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string& name = records[i].Name;
            // Records without a name are left out, so two of them are not reported as duplicates
            // of each other.
            if (name.empty()) continue;
            // The map keeps the index of the first use. With one name at 0, 3 and 5, the faults
            // are placed at 3 and 5 and both point back to 0.
            const auto [it, added] = first.emplace(name, i);
            if (!added) {
                Add(file, Path(list, i, "Name"),
                    "another " + std::string(what) + " is already named " + Quoted(name) + " (" +
                        Path(list, it->second) + "); names are the save keys");
            }
        }
    }

    // One pass with a hash set: the list may be long, up to the file size cap.
    void UniqueEnemyNames() {
        const auto& names = _c.EnemyNames.Names;
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto [it, added] = first.emplace(names[i], i);
            if (!added) {
                Add(_files.names, JsonIndex("$.Names", i),
                    Quoted(names[i]) + " is already listed at " + JsonIndex("$.Names", it->second));
            }
        }
    }

    // A new player must have a deck: dealing from an empty deck is not supported.
    template <class Record>
    void StartingDeck(const std::deque<Record>& records, const std::string& file,
                      std::string_view list, std::string_view what) {
        const bool any = std::any_of(records.begin(), records.end(),
                                     [](const Record& r) { return r.IsOpen && r.IsSelected; });
        // An empty list has no card that could be opened, so it raises no fault here.
        if (!any && !records.empty()) {
            Add(file, JsonChild("$", list),
                "no " + std::string(what) +
                    " card has IsOpen and IsSelected both true: a new player would start "
                    "with an empty " +
                    std::string(what) + " deck");
        }
    }

    // A new player's deck must fit the menu's limit; the menu tutorial has the player add a unit,
    // so the unit deck needs room for one more.
    template <class Record>
    void DeckRoom(const std::deque<Record>& records, std::string_view what, bool roomForOne) {
        const auto count = std::count_if(records.begin(), records.end(),
                                         [](const Record& r) { return r.IsOpen && r.IsSelected; });
        const int limit = _c.Battle.DeckLimit;
        // With a DeckLimit of 4, four starting towers fit (4 <= 4), but four starting units do not
        // (4 < 4 fails); three units leave the free place.
        if (roomForOne ? count < limit : count <= limit) return;
        Add(_files.battle, JsonChild("$", "DeckLimit"),
            std::to_string(limit) + " leaves no room: " + std::to_string(count) + " " +
                std::string(what) + " cards start open and selected" +
                (roomForOne ? ", and the menu tutorial adds one more" : ""));
    }

    // Merges build the NextStage of the card; a stage of another kind would merge across kinds.
    void TowerStages() {
        for (std::size_t i = 0; i < _c.Towers.size(); ++i) {
            const TowerData& tower = _c.Towers[i];
            const auto check = [&](std::string_view field, const std::string& id,
                                   TemplateKind kind) {
                // An empty id means the card names no next stage, which is allowed.
                if (id.empty()) return;
                const TemplateInfo* info =
                    Template(_files.towers, Path("Towers", i, field), id, kind);
                if (!info) return;
                // The template's Record is the name of the card it is built from, and that card's
                // kind is compared with this one's. A missing card is passed over here, because
                // TemplateRecords reports it when the units file has parsed too.
                const TowerData* stage = Lookup(_towerByName, info->Record);
                if (stage && stage->TowerType != tower.TowerType) {
                    Add(_files.towers, Path("Towers", i, field),
                        Quoted(id) + " is built from the " +
                            std::string(EnumName(stage->TowerType)) + " card " +
                            Quoted(stage->Name) + ", but this card is a " +
                            std::string(EnumName(tower.TowerType)) +
                            " tower; a merge must keep the tower's kind");
                }
            };
            check("NextStage", tower.NextStage, TemplateKind::PlayerTower);
            check("NextStageEnemy", tower.NextStageEnemy, TemplateKind::EnemyTower);
        }
    }

    // Every template the game builds needs the card it is built from.
    void TemplateRecords() {
        // The template list mixes towers and units, so Run calls this only when both files have
        // parsed; otherwise templates of the failed file would all seem to lack their card. A
        // missing card is reported once for each template built from it.
        for (const TemplateInfo& info : _templates) {
            const bool tower = IsTowerTemplate(info.Kind);
            const bool found =
                tower ? _c.FindTower(info.Record) != nullptr : _c.FindUnit(info.Record) != nullptr;
            if (found) continue;
            // There is no record to point at, so the fault is placed on the whole list.
            Add(tower ? _files.towers : _files.units, tower ? "$.Towers" : "$.Units",
                "no " + std::string(tower ? "tower" : "unit") + " card is named " +
                    Quoted(info.Record) + ", which the template " + Quoted(info.Id) +
                    " is built from");
        }
    }

    // Template's result is ignored since it has already recorded any fault, with a path such as
    // "$.Levels[2].EnemyBot[0]".
    void LevelTemplates() {
        for (std::size_t i = 0; i < _c.Levels.Levels.size(); ++i) {
            const LevelConfig& level = _c.Levels.Levels[i];
            for (std::size_t k = 0; k < level.EnemyBot.size(); ++k) {
                Template(_files.levels, JsonIndex(Path("Levels", i, "EnemyBot"), k),
                         level.EnemyBot[k], TemplateKind::EnemyUnit);
            }
            for (std::size_t k = 0; k < level.EnemyTower.size(); ++k) {
                Template(_files.levels, JsonIndex(Path("Levels", i, "EnemyTower"), k),
                         level.EnemyTower[k], TemplateKind::EnemyTower);
            }
        }
    }

    // Fills `out` with pointers into Content's Magics, in the order of the names and with repeats
    // kept. An unknown name is skipped, so `out` can end up shorter than `refs`; k in the fault
    // path counts the names, not the pointers. Magics must keep its elements in place afterwards.
    void ResolveMagic(const MagicNameRefs& refs, const std::string& file,
                      std::vector<const Magic*>& out) {
        out.clear();
        for (std::size_t k = 0; k < refs.names.size(); ++k) {
            const Magic* magic = Lookup(_magicByName, refs.names[k]);
            if (magic) {
                out.push_back(magic);
            } else {
                Add(file, JsonIndex(refs.path, k),
                    "no magic card is named " + Quoted(refs.names[k]));
            }
        }
    }

    // Walks the enumeration, not the weapon list, so a kind with no weapon is found as well.
    // FindWeapon would return null for such a kind, and of two weapons it would return just the
    // first.
    void Weapons() {
        const auto& weapons = _c.Battle.Weapons;
        for (std::string_view name : AllEnumNames<TowerType>()) {
            // The optional can be dereferenced unchecked because the name comes from the same
            // enumeration's own list.
            const TowerType type = *ParseEnum<TowerType>(name);
            const auto count =
                std::count_if(weapons.begin(), weapons.end(),
                              [&](const TowerWeapon& w) { return w.TowerType == type; });
            if (count != 1) {
                Add(_files.battle, "$.Weapons",
                    "needs exactly one weapon for " + std::string(name) + " towers; has " +
                        std::to_string(count));
            }
        }
    }

    // A full row of towers must close the lane, and the point an opponent unit first walks to
    // (10 in front of a tower) must lie in the open middle of the field.
    void Field() {
        const FieldLayout& f = _c.Battle.Field;
        // The rules below derive edges and gaps from these sizes, which mean nothing when zero or
        // negative. It returns without adding a fault.
        if (f.Width <= 0 || f.CellSize <= 0 || f.Length <= 0 || f.AgentRadius <= 0) return;
        const std::string file = _files.battle;
        const float rowWidth = f.CellSize * static_cast<float>(f.Columns);
        // The tolerance absorbs float rounding: 6 columns of 2 match a lane of 12, while 5 columns
        // give 10 and are reported.
        if (std::abs(rowWidth - f.Width) > 0.01f) {
            Add(file, "$.Field.Columns",
                "Columns x CellSize is " + Number(rowWidth) + " but the lane is " +
                    Number(f.Width) + " wide; a row must span the lane wall to wall");
        }
        if (f.TowerFootprint > f.CellSize) {
            // A unit needs a gap of its full diameter to pass. With cells of 2 and a radius of
            // 0.5, a footprint of 1.2 leaves 0.8 and blocks it; a footprint of 1 leaves exactly 1
            // and is reported.
            Add(file, "$.Field.TowerFootprint",
                "is larger than a cell (" + Number(f.CellSize) + ")");
        } else if (f.CellSize - f.TowerFootprint >= 2.0f * f.AgentRadius) {
            Add(file, "$.Field.TowerFootprint",
                "leaves gaps of " + Number(f.CellSize - f.TowerFootprint) +
                    " between towers; a unit of radius " + Number(f.AgentRadius) +
                    " would slip through a full row");
        }
        // z = 0 is the middle of the field, so the player's end wall is at -half. Row positions
        // are centres, hence the half cell to reach the grid's edges: FirstRowZ -20, CellSize 2
        // and 4 rows put the front row at -14 and the grid from -21 to -13.
        const float half = f.Length / 2.0f;
        const float gridBack = f.FirstRowZ - f.CellSize / 2.0f;
        const float gridFront = f.FrontRowZ() + f.CellSize / 2.0f;
        if (f.BaseZ < -half) Add(file, "$.Field.BaseZ", "lies outside the field");
        if (gridBack < f.BaseZ) {
            Add(file, "$.Field.FirstRowZ",
                "puts the back row inside the base (BaseZ " + Number(f.BaseZ) + ")");
        }
        // Both bounds are strict. With a grid front at -13, a SpawnZ of -10 passes, while -13 and
        // 0 are reported.
        if (!(f.SpawnZ > gridFront && f.SpawnZ < 0.0f)) {
            Add(file, "$.Field.SpawnZ",
                "must lie between the front of the player's build rows (" + Number(gridFront) +
                    ") and the middle of the field (0), so units start in front of their own "
                    "towers");
        }
        // The front row gives the target point farthest toward the opponent, so checking it covers
        // the rows behind. The opponent's rows mirror the player's and start at -gridFront: a
        // front row at -14 gives a target at -4, well short of 13.
        const float firstTarget = f.FrontRowZ() + kOpponentFirstTargetOffset;
        if (firstTarget >= -gridFront) {
            Add(file, "$.Field.FirstRowZ",
                "the point 10 in front of the front row (z " + Number(firstTarget) +
                    ") lies in the opponent's build rows (from z " + Number(-gridFront) + ")");
        }
        for (std::size_t i = 0; i < f.SpawnX.size(); ++i) {
            // The lane is centred on x = 0 and SpawnX holds unit centres, so the radius is taken
            // off. A lane 12 wide with a radius of 0.5 allows -5.5 to 5.5.
            if (std::abs(f.SpawnX[i]) > f.Width / 2.0f - f.AgentRadius) {
                Add(file, JsonIndex("$.Field.SpawnX", i), "lies outside the lane");
            }
        }
    }

    // An opponent unit walks to a point 10 in front of its first target tower and must be able
    // to strike from there; the rule is the same for both sides' units, which share records.
    void UnitReach() {
        // A radius of 0.5 makes the least allowed range 10.5, and exactly that passes. Ranges of
        // zero or less are skipped below without a fault from this check.
        const float needed = kOpponentFirstTargetOffset + _c.Battle.Field.AgentRadius;
        for (std::size_t i = 0; i < _c.Units.size(); ++i) {
            const EnemyWaveParams& unit = _c.Units[i];
            if (unit.AttackRange <= 0.0f || unit.AttackRange >= needed) continue;
            Add(_files.units, Path("Units", i, "AttackRange"),
                "is " + Number(unit.AttackRange) + "; it must be at least " + Number(needed) +
                    ": an opponent unit first stops 10 in front of the tower it attacks");
        }
    }

    // A unit besieging a tower stops once the tower is within its attack range; a tower whose
    // range is no longer than every unit's attack range is struck without ever striking back.
    void TowerReach() {
        // Without units, min_element would return the end iterator, which must not be dereferenced
        // below.
        if (_c.Units.empty()) return;
        // Comparing with the shortest range is enough: a tower that exceeds it can strike at least
        // one kind of unit. If units strike from 11 and 14, a tower range of 12 passes and 11 is
        // reported.
        const auto shortest = std::min_element(
            _c.Units.begin(), _c.Units.end(),
            [](const auto& a, const auto& b) { return a.AttackRange < b.AttackRange; });
        for (std::size_t i = 0; i < _c.Towers.size(); ++i) {
            const TowerData& tower = _c.Towers[i];
            if (tower.Range > shortest->AttackRange) continue;
            Add(_files.towers, Path("Towers", i, "Range"),
                "is " + Number(tower.Range) + ", no longer than any unit's AttackRange (" +
                    shortest->Name + " strikes from " + Number(shortest->AttackRange) +
                    "): no unit ever walks into this tower's range");
        }
    }

    // The menu tutorial has the player unlock this card with the first battle's reward.
    void TutorialUnit() {
        // The index is kept, not just the record, because the fault paths below need it.
        std::size_t index = 0;
        while (index < _c.Units.size() && _c.Units[index].Name != kTutorialUnit)
            ++index;
        if (index == _c.Units.size()) {
            Add(_files.units, "$.Units",
                "needs a unit card named " + Quoted(kTutorialUnit) + " for the menu tutorial");
            return;
        }
        const EnemyWaveParams* unit = &_c.Units[index];
        if (unit->IsOpen) {
            Add(_files.units, Path("Units", index, "IsOpen"),
                "the menu tutorial has the player unlock this card, so it must start locked");
        }
        // Without levels there is no first battle to compare the price with; the locked check
        // above has already been made.
        if (_c.Levels.Levels.empty()) return;
        const LevelConfig& first = _c.Levels.Levels[0];
        // The player may lose the first battle, so the smaller reward must cover the price. With
        // 100 for a win and 60 for a loss, a CostUnlock of 60 passes and 61 is reported.
        const float reward = std::min(first.WinReward, first.LoseReward);
        if (static_cast<float>(unit->CostUnlock) > reward) {
            Add(_files.units, Path("Units", index, "CostUnlock"),
                "is " + std::to_string(unit->CostUnlock) +
                    " but the first battle pays as little as " + Number(reward) +
                    "; the menu tutorial needs the player to afford it");
        }
    }

    // Not const, because ResolveMagic writes the magic pointers into the levels and the battle
    // settings.
    Content& _c;
    const ParsedFiles& _parsed;
    const ContentFileNames& _files;
    std::span<const TemplateInfo> _templates;
    std::vector<ContentFault>& _faults;
    // Both indexes stay empty until Run fills them, and remain so if their file did not parse.
    // They refer to records inside _c, so its towers and magics must not change during the run.
    std::unordered_map<std::string_view, const TowerData*> _towerByName;
    std::unordered_map<std::string_view, const Magic*> _magicByName;
};

}  // namespace

// Faults are appended, so those already in the list stay. Call it once the records are in place,
// and before anything uses the magic pointers it fills in.
void CheckContent(Content& content, const ParsedFiles& parsed, const ContentFileNames& files,
                  const std::vector<MagicNameRefs>& levelMagic, const MagicNameRefs& playerMagic,
                  std::span<const TemplateInfo> templates, std::vector<ContentFault>& faults) {
    Checker(content, parsed, files, templates, faults).Run(levelMagic, playerMagic);
}

}  // namespace ps
