// Tower, unit and magic cards.
#include <array>
#include <deque>

#include "content/file_shape.h"
#include "content/object_reader.h"
#include "content/record_readers.h"

namespace ps {
namespace {

using Json = nlohmann::json;

constexpr IntRange kPrice{0, 1'000'000};
constexpr IntRange kLevel{1, kMaxTowerLevel};
constexpr FloatRange kSeconds{0.0, 600.0, true};
constexpr FloatRange kDistance{0.0, 200.0, true};
constexpr FloatRange kGain{0.0, 10.0, false};

// Unlock, selection and upgrade prices: the same for towers and units.
template <class Card>
void ReadCollection(ObjectReader& r, Card& card) {
    r.Bool("IsOpen", card.IsOpen);
    r.Bool("IsSelected", card.IsSelected);
    r.Int("MaxUpgradeNumber", card.MaxUpgradeNumber, {0, 100});
    r.Int("UpgradeNumber", card.UpgradeNumber, {0, 100}, Need::Optional);
    r.Int("CostUnlock", card.CostUnlock, kPrice);
    const bool pricesOk = r.IntList("CostUpgrade", card.CostUpgrade, kPrice);
    // The count is compared only when the list itself was read without a fault. Spare prices are
    // accepted: with MaxUpgradeNumber 4, three prices are a fault, while four or five pass.
    if (pricesOk && card.CostUpgrade.size() < static_cast<std::size_t>(card.MaxUpgradeNumber)) {
        r.Sink().Add(r.PathOf("CostUpgrade"), "holds " + std::to_string(card.CostUpgrade.size()) +
                                                  " prices but " + "MaxUpgradeNumber is " +
                                                  std::to_string(card.MaxUpgradeNumber) +
                                                  "; every upgrade needs a price");
    }
    // Equal values pass, so a card may start fully upgraded.
    if (card.UpgradeNumber > card.MaxUpgradeNumber) {
        r.Sink().Add(r.PathOf("UpgradeNumber"),
                     "is above MaxUpgradeNumber (" + std::to_string(card.MaxUpgradeNumber) + ")");
    }
    // For towers, LoadContentFromTexts puts only cards that are both open and selected into
    // StartingTowers, so a locked selection would otherwise drop out of the deck without a word.
    if (card.IsSelected && !card.IsOpen) {
        r.Sink().Add(r.PathOf("IsSelected"),
                     "a locked card (IsOpen false) cannot start in the battle deck");
    }
}

// The kind-specific groups: each kind reads its own and must not carry the others'.
struct KindFields {
    TowerType type;
    std::array<std::string_view, 3> keys;
};
// Keep this in step with the switch in ReadKindUpgrades. A key read there but absent here is
// neither forbidden nor allowed on the other kinds, and a key listed under the wrong kind is
// forbidden on the very tower that reads it. Empty strings only pad the shorter rows to three.
constexpr std::array<KindFields, 5> kKindFields{{
    {TowerType::Axe, {"NewFirerate", "", ""}},
    {TowerType::Grill, {"FireMultiplierFirst", "FireMultiplierSecond", ""}},
    {TowerType::Wok, {"AOERadiusFirst", "AOERadiusSecond", ""}},
    {TowerType::Plate, {"RicoshetNumberDefault", "RicoshetNumberFirst", "RicoshetNumberSecond"}},
    {TowerType::Stick, {"PercentForRangeFirst", "PercentForRangeSecond", ""}},
}};

// Reads the fields of the tower's own kind, then goes through the rows of all other kinds. An Axe
// tower reads NewFirerate, and the Grill, Wok, Plate and Stick keys are passed to Forbid.
// typeKnown must be the result of reading TowerType: after a failed read t.TowerType says nothing
// about the card, so no kind's fields are read and every key in the table is let through.
void ReadKindUpgrades(ObjectReader& r, TowerData& t, bool typeKnown) {
    if (typeKnown) {
        switch (t.TowerType) {
            case TowerType::Axe:
                r.Float("NewFirerate", t.NewFirerate, kSeconds);
                break;
            case TowerType::Grill:
                // Kept for the figure's flames; no rule reads them.
                r.Float("FireMultiplierFirst", t.FireMultiplierFirst, kGain, Need::Optional);
                r.Float("FireMultiplierSecond", t.FireMultiplierSecond, kGain, Need::Optional);
                break;
            case TowerType::Wok:
                r.Float("AOERadiusFirst", t.AOERadiusFirst, kDistance);
                r.Float("AOERadiusSecond", t.AOERadiusSecond, kDistance);
                break;
            case TowerType::Plate:
                r.Int("RicoshetNumberDefault", t.RicoshetNumberDefault, {0, 20});
                r.Int("RicoshetNumberFirst", t.RicoshetNumberFirst, {0, 20});
                r.Int("RicoshetNumberSecond", t.RicoshetNumberSecond, {0, 20});
                break;
            case TowerType::Stick:
                r.Float("PercentForRangeFirst", t.PercentForRangeFirst, {0.0, 10.0, true});
                r.Float("PercentForRangeSecond", t.PercentForRangeSecond, {0.0, 10.0, true});
                break;
        }
    }
    for (const KindFields& kind : kKindFields) {
        if (typeKnown && kind.type == t.TowerType) continue;
        for (std::string_view key : kind.keys) {
            if (key.empty()) continue;
            if (typeKnown) {
                r.Forbid(key, "only " + std::string(EnumName(kind.type)) + " towers read it");
            } else {
                r.Allow(key);  // the type itself is already reported
            }
        }
    }
}

// A bad field is reported to the sink and reading goes on, so one run can show several faults of
// the same card. The returned record may then hold unusable values, and it counts only if the
// whole load ends without faults. TowerType has to be read before ReadKindUpgrades, and each
// comparison comes after both of its values.
TowerData ReadTower(ObjectReader& r) {
    TowerData t;
    // Shop
    r.Int("Cost", t.Cost, kPrice);
    r.String("Name", t.Name, kMaxNameLength);
    r.String("Description", t.Description, kMaxDescriptionLength);
    r.String("Icon", t.Icon, kMaxIdLength);
    // Menu
    ReadCollection(r, t);
    // InGame
    r.Float("Health", t.Health, {0.0, 1'000'000.0, true});
    r.Float("Firerate", t.Firerate, kSeconds);
    r.Float("Range", t.Range, kDistance);
    // Merge
    const bool typeKnown = r.Enum("TowerType", t.TowerType);
    r.Int("StartLevel", t.StartLevel, kLevel);
    r.Float("OffsetByOneLevelUpgrade", t.OffsetByOneLevelUpgrade, {0.0, 10.0});
    const bool firstOk = r.Int("LevelToChangeVisualFirst", t.LevelToChangeVisualFirst, kLevel);
    const bool secondOk = r.Int("LevelToChangeVisualSecond", t.LevelToChangeVisualSecond, kLevel);
    // Compared only if both levels were read, so that a bad value does not cause a second,
    // misleading fault. Equal levels pass, which puts both visual changes on the same level.
    if (firstOk && secondOk && t.LevelToChangeVisualFirst > t.LevelToChangeVisualSecond) {
        r.Sink().Add(r.PathOf("LevelToChangeVisualSecond"),
                     "is below LevelToChangeVisualFirst (" +
                         std::to_string(t.LevelToChangeVisualFirst) + ")");
    }
    const bool maxOk = r.Int("MaxMergeLevel", t.MaxMergeLevel, kLevel);
    // A StartLevel equal to MaxMergeLevel passes; 5 with a maximum of 4 is a fault.
    if (maxOk && t.StartLevel > t.MaxMergeLevel) {
        r.Sink().Add(r.PathOf("StartLevel"),
                     "is above MaxMergeLevel (" + std::to_string(t.MaxMergeLevel) + ")");
    }
    r.String("NextStage", t.NextStage, kMaxIdLength);
    r.String("NextStageEnemy", t.NextStageEnemy, kMaxIdLength);
    // Upgrade Level, Upgrade by card Level
    r.Float("DamageMultiplier", t.DamageMultiplier, kGain);
    // The double i belongs to the key that the content has to use, so a new spelling here needs
    // the same change in the content.
    r.Float("HealthMultiiplier", t.HealthMultiiplier, kGain);
    r.Float("DamageMultiplierLevelCard", t.DamageMultiplierLevelCard, kGain);
    r.Float("HealthMultiplierLevelCard", t.HealthMultiplierLevelCard, kGain);
    ReadKindUpgrades(r, t, typeKnown);
    return t;
}

// These records serve the units of both sides, whatever the type's name suggests: AddUnitTemplates
// hands them to player and opponent templates alike. Units have no kinds, so there is no
// counterpart to ReadKindUpgrades, and the collection fields share their checks with towers.
EnemyWaveParams ReadUnit(ObjectReader& r) {
    EnemyWaveParams u;
    r.Bool("IsNotNeedShowInCollection", u.IsNotNeedShowInCollection, Need::Optional);
    ReadCollection(r, u);
    r.String("Icon", u.Icon, kMaxIdLength);
    r.String("Name", u.Name, kMaxNameLength);
    r.String("Description", u.Description, kMaxDescriptionLength);
    r.Int("Cost", u.Cost, kPrice);
    r.Float("Speed", u.Speed, {0.0, 100.0, true});
    r.Float("Damage", u.Damage, kNonNegative);
    r.Float("Firerate", u.Firerate, kSeconds);
    r.Float("AttackRange", u.AttackRange, kDistance);
    r.Float("Health", u.Health, {0.0, 1'000'000.0, true});
    r.Float("Reward", u.Reward, kNonNegative);
    r.Int("Power", u.Power, {1, 100});
    r.Int("Count", u.Count, {1, 50});
    r.Float("PowerStep", u.PowerStep, {0.0, 100.0, true});
    r.Float("IncreaseIncome", u.IncreaseIncome, {0.0, 1000.0});
    r.Float("PowerScaleStep", u.PowerScaleStep, {0.0, 10.0});
    r.Float("DamageMultiplierCardLevel", u.DamageMultiplierCardLevel, kGain);
    r.Float("HealthMultiplierCardLevel", u.HealthMultiplierCardLevel, kGain);
    return u;
}

// Magic fields that only some types read.
constexpr std::array<std::string_view, 14> kMagicTypeFields{
    "MagicEntityType",    "MagicCountType",  "DestinationType", "RandomCount",
    "LevelAdd",           "LevelMultiplier", "CoastMultiplier", "BuffDuration",
    "FirerateMultiplier", "SpeedMultiplier", "PowerMultiplier", "CountAdd",
    "HealMultiplier",     "IncomeAdd"};

// Reads one magic card, whose valid fields depend on its MagicType. ReadTypeFields reads what the
// type needs and notes each key in _used; Read then forbids the keys of kMagicTypeFields that were
// not noted. A new type-specific field therefore has to be listed in kMagicTypeFields and read
// through Int, Float or a call to Use, or else it is forbidden on the card that needs it. Make a
// new reader for each card, because _used is not cleared.
class MagicReader {
public:
    MagicReader(ObjectReader& r, Magic& m) : _r(r), _m(m) {}

    void Read() {
        _r.String("Name", _m.Name, kMaxNameLength);
        _r.String("Description", _m.Description, kMaxDescriptionLength);
        _r.Int("StartCost", _m.StartCost, kPrice);
        _r.Int("CurrentCost", _m.CurrentCost, kPrice);
        _r.String("Icon", _m.Icon, kMaxIdLength);
        if (_r.Enum("MagicType", _m.MagicType)) {
            ReadTypeFields();
            for (std::string_view key : kMagicTypeFields) {
                // A PassiveIncome card notes only IncomeAdd, so the other 13 keys are forbidden on
                // it.
                if (!Used(key)) {
                    _r.Forbid(key, "a " + std::string(EnumName(_m.MagicType)) +
                                       " magic does not read it");
                }
            }
        } else {
            // With an unreadable type nobody can tell which fields belong, so all are let through
            // and the type stays the one fault to mend.
            for (std::string_view key : kMagicTypeFields)
                _r.Allow(key);
        }
    }

private:
    bool Used(std::string_view key) const {
        return std::find(_used.begin(), _used.end(), key) != _used.end();
    }
    void Use(std::string_view key) { _used.push_back(key); }

    void ReadTypeFields() {
        switch (_m.MagicType) {
            case MagicType::Level:
                Destination();
                // The argument only chooses the wording of the fault for None, which is refused
                // either way.
                Targets(/*noneDoesNothing=*/true);
                Int("LevelAdd", _m.LevelAdd, {1, kMaxTowerLevel});
                break;
            case MagicType::LevelAndCost:
                Targets(true);
                Float("LevelMultiplier", _m.LevelMultiplier, {0.0, 10.0, true});
                Float("CoastMultiplier", _m.CoastMultiplier, {0.0, 10.0});
                break;
            case MagicType::PassiveIncome:
                Float("IncomeAdd", _m.IncomeAdd, {0.0, 1000.0, true});
                break;
            case MagicType::BuffFirerate:
                Float("FirerateMultiplier", _m.FirerateMultiplier, {0.0, 10.0, true});
                Float("BuffDuration", _m.BuffDuration, kSeconds);
                break;
            case MagicType::BuffSpeed:
                Float("SpeedMultiplier", _m.SpeedMultiplier, {0.0, 10.0, true});
                Float("BuffDuration", _m.BuffDuration, kSeconds);
                break;
            case MagicType::Heal:
                // Noted before the read, so a bad value gives one fault and Read does not also
                // claim that Heal has no use for the key.
                Use("MagicEntityType");
                // None is a proper value of the enum and reads without a fault, so it has to be
                // refused separately. The order of the condition matters, as the value means
                // something only after a successful read.
                if (_r.Enum("MagicEntityType", _m.MagicEntityType) &&
                    _m.MagicEntityType == MagicEntityType::None) {
                    _r.Sink().Add(_r.PathOf("MagicEntityType"),
                                  "None heals nothing; use Tower, Bot or All");
                }
                Float("HealMultiplier", _m.HealMultiplier, {0.0, 1.0, true});
                break;
            case MagicType::Power:
                Destination();
                Targets(false);
                Int("PowerMultiplier", _m.PowerMultiplier, {1, 100});
                break;
            case MagicType::Count:
                // The call both reads the field and notes it, so it has to stay first in the
                // condition; Field is then refused only when it was really read from the card.
                if (Destination() && _m.DestinationType == DestinationType::Field) {
                    _r.Sink().Add(_r.PathOf("DestinationType"),
                                  "a Count magic on the Field does nothing; use Hand");
                }
                Targets(false);
                Int("CountAdd", _m.CountAdd, {1, 50});
                break;
        }
    }

    // Returns whether the value could be read. Count needs that to judge the value, while Level
    // and Power take any destination and ignore the result.
    bool Destination() {
        Use("DestinationType");
        return _r.Enum("DestinationType", _m.DestinationType);
    }

    // MagicCountType, and RandomCount for the types that draw. Level and LevelAndCost do
    // nothing with None; Power and Count treat None as Random, which content should say.
    void Targets(bool noneDoesNothing) {
        Use("MagicCountType");
        if (!_r.Enum("MagicCountType", _m.MagicCountType)) {
            // Whether RandomCount belongs here depends on the value that could not be read. Allow
            // lets the key through in the reader, and Use keeps the loop in Read from forbidding
            // it afterwards.
            _r.Allow("RandomCount");
            Use("RandomCount");
            return;
        }
        if (_m.MagicCountType == MagicCountType::None) {
            _r.Sink().Add(_r.PathOf("MagicCountType"),
                          noneDoesNothing ? "None reaches no target; use Random or All"
                                          : "None draws like Random; say Random");
        }
        // None still reads RandomCount, so a card that is to be changed to Random gets that field
        // checked in the same run. With All the key is not noted, and Read forbids it.
        if (_m.MagicCountType != MagicCountType::All) {
            Int("RandomCount", _m.RandomCount, {1, 20});
        }
    }

    // Int and Float note the key even if its value turns out bad, because the type does use it and
    // Read must not forbid it as well. Reading through _r directly would skip that step.
    void Int(std::string_view key, int& out, IntRange range) {
        Use(key);
        _r.Int(key, out, range);
    }
    void Float(std::string_view key, float& out, FloatRange range) {
        Use(key);
        _r.Float(key, out, range);
    }

    ObjectReader& _r;
    Magic& _m;
    // Holds views, not copies, so the keys passed to Use must outlive the reader, as the string
    // literals here do.
    std::vector<std::string_view> _used;
};

template <class Record, class ReadFn>
void ReadCardFile(const Json& doc, FaultSink& sink, std::string_view listKey,
                  std::deque<Record>& out, ReadFn readOne) {
    // The path starts at "$", the root of the document, and faults in the records are placed below
    // it.
    ObjectReader file(doc, "$", sink);
    file.Allow("$schema");
    ForEachRecord(file, listKey, [&](const Json& value, std::string path) {
        ObjectReader r(value, std::move(path), sink);
        // A record is stored even when it has faults, since LoadContentFromTexts withholds the
        // whole content in that case. Appending to a deque leaves the earlier records where they
        // are, so pointers to them stay valid, which a vector would not guarantee.
        out.push_back(readOne(r));
        // Has to follow readOne, when every key the card may have has been read, allowed or
        // forbidden.
        r.Finish();
    });
    file.Finish();
}

}  // namespace

void ReadTowersFile(const Json& doc, FaultSink& sink, std::deque<TowerData>& out) {
    ReadCardFile(doc, sink, "Towers", out, ReadTower);
}

void ReadUnitsFile(const Json& doc, FaultSink& sink, std::deque<EnemyWaveParams>& out) {
    ReadCardFile(doc, sink, "Units", out, ReadUnit);
}

void ReadMagicFile(const Json& doc, FaultSink& sink, std::deque<Magic>& out) {
    // MagicReader carries state from field to field, so each card gets a fresh one and the keys
    // noted for one card cannot count for the next.
    ReadCardFile(doc, sink, "Magic", out, [](ObjectReader& r) {
        Magic m;
        MagicReader(r, m).Read();
        return m;
    });
}

}  // namespace ps
