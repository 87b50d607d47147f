// Enumerations of the card records. Content files spell them by name; the values are the
// 32-bit integers the game stores and compares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ps {

// Defines the card enumerations and converts between their values and the names used in content.
// EnumNames holds one name table per enumeration, and AllEnumNames, EnumName and ParseEnum all
// work from it. A name's position in the table is its value, so a new enumerator needs its name at
// the matching place.
enum class TowerType : std::int32_t { Axe = 0, Grill = 1, Plate = 2, Stick = 3, Wok = 4 };

enum class MagicType : std::int32_t {
    Level = 0,
    LevelAndCost = 1,
    PassiveIncome = 2,
    BuffFirerate = 3,
    BuffSpeed = 4,
    Heal = 5,
    Power = 6,
    Count = 7,
};

enum class MagicEntityType : std::int32_t { None = 0, Tower = 1, Bot = 2, All = 3 };
enum class MagicCountType : std::int32_t { None = 0, Random = 1, All = 2 };
enum class DestinationType : std::int32_t { Hand = 0, Field = 1 };

// Names indexed by value; the values of every enumeration here run from 0 without gaps.
template <class E>
struct EnumNames;
template <>
struct EnumNames<TowerType> {
    // The size is written out, so a forgotten name would leave an empty entry at the end, which
    // ParseEnum would match to an empty string.
    static constexpr std::array<std::string_view, 5> kNames{"Axe", "Grill", "Plate", "Stick",
                                                            "Wok"};
};
template <>
struct EnumNames<MagicType> {
    static constexpr std::array<std::string_view, 8> kNames{
        "Level",     "LevelAndCost", "PassiveIncome", "BuffFirerate",
        "BuffSpeed", "Heal",         "Power",         "Count"};
};
template <>
struct EnumNames<MagicEntityType> {
    static constexpr std::array<std::string_view, 4> kNames{"None", "Tower", "Bot", "All"};
};
template <>
struct EnumNames<MagicCountType> {
    static constexpr std::array<std::string_view, 3> kNames{"None", "Random", "All"};
};
template <>
struct EnumNames<DestinationType> {
    static constexpr std::array<std::string_view, 2> kNames{"Hand", "Field"};
};

template <class E>
constexpr std::span<const std::string_view> AllEnumNames() {
    return EnumNames<E>::kNames;
}

template <class E>
constexpr std::string_view EnumName(E value) {
    // A negative value becomes a huge index, so one bound test covers both ends: 4 gives Wok,
    // while 5 and -1 give an empty view.
    const auto index = static_cast<std::size_t>(value);
    return index < EnumNames<E>::kNames.size() ? EnumNames<E>::kNames[index] : std::string_view{};
}

template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    // Names must match exactly, including case. "Plate" is found at position 2 and becomes
    // TowerType::Plate; an unknown name gives nullopt.
    for (std::size_t i = 0; i < EnumNames<E>::kNames.size(); ++i) {
        if (EnumNames<E>::kNames[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace ps
