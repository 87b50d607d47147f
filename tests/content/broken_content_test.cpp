// Broken content, one small fixture per fault: the checker exits with 2 and names the file and
// the JSON path (or line and column) of the bad field. Patch fixtures (*.patch.json) apply a
// JSON patch to the shipped content; the others replace one content file as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/check_content_command.h"
#include "content/json_document.h"
#include "content_test_support.h"

namespace ps::test {
namespace {

// Each row of the table runs as its own test: the row's fixture is written over one file in a
// fresh copy of the content, the checker runs on that folder, and the row's expected texts are
// looked for in its fault lines. Three tests after the table cover what no stored fixture does:
// generated deep nesting, a file that is absent, and the exit status of the built game. Every test
// breaks its own copy before it starts the checker, and the constant table is all the rows share,
// so no test depends on another's order.
struct BrokenCase {
    // A file name inside FixtureDir(). Its ending decides how ApplyFixture treats it, and the part
    // before the first dot becomes the test's name, so that part must be unique in the table and
    // hold only letters, digits and underscores.
    const char* fixture;
    const char* target;  // the content file the fixture breaks
    // Each must be found in one fault line, after "<dir>/<target>".
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as BrokenCase. Without it a failing row would be shown as raw bytes rather
// than by its fixture.
std::ostream& operator<<(std::ostream& out, const BrokenCase& c) {
    return out << c.fixture;
}

// The indices, names and numbers in the expected texts come from the shipped content combined with
// the fixture, so editing the shipped files can change what a row must say. The rank rows show the
// arithmetic: 20 levels at 3 per rank fill 6 ranks and start a 7th, and 21 levels at 4 per rank
// start a 6th, while 5 emblems cover 5 x 4 = 20 levels.
const BrokenCase kCases[] = {
    // Syntax, encoding and numbers the format cannot hold.
    {"syntax_error.json", "towers.json", {":3:32: syntax error"}},
    {"invalid_utf8.json", "units.json", {":3:19: syntax error", "ill-formed UTF-8"}},
    {"nan.json", "magic.json", {":3:38: syntax error"}},
    {"empty_file.json", "battle.json", {":1:1: syntax error"}},
    {"huge_numbers.json",
     "units.json",
     {": $.Units[0].Health: must be a number greater than 0 (at most 1e+06), got 1e+300",
      ": $.Units[0].Cost: must be a whole number from 0 to 1000000, got 1.23457e+29"}},
    {"number_overflow.json", "units.json", {":3:35: number overflow parsing '1e400'"}},
    {"duplicate_key.json", "enemy_names.json", {": $.Names: duplicate key"}},
    {"not_an_object.json", "towers.json", {": $: must be an object, got a list"}},
    {"nul_then_garbage.json", "enemy_names.json", {":4:1: a NUL byte (byte 32)"}},
    // Types and ranges.
    {"negative_price.patch.json",
     "towers.json",
     {": $.Towers[0].Cost: must be a whole number from 0"}},
    {"wrong_type.patch.json",
     "units.json",
     {": $.Units[0].Speed: must be a number", "got the text \"fast\""}},
    {"start_above_max.patch.json",
     "towers.json",
     {": $.Towers[2].StartLevel: is above MaxMergeLevel (8)"}},
    {"visual_thresholds_swapped.patch.json",
     "towers.json",
     {": $.Towers[0].LevelToChangeVisualSecond: is below LevelToChangeVisualFirst (7)"}},
    {"cost_upgrade_short.patch.json",
     "units.json",
     {": $.Units[0].CostUpgrade: holds 2 prices but MaxUpgradeNumber is 5"}},
    {"chance_out_of_range.patch.json",
     "levels.json",
     {": $.Levels[3].BuildChance: must be a number from 0 to 100, got 120"}},
    {"merge_change_out_of_range.patch.json",
     "levels.json",
     {": $.Levels[0].MergeChange: must be a number from 0 to 1"}},
    {"levels_per_rank_zero.patch.json",
     "levels.json",
     {": $.LevelsForRank: must be a whole number from 1"}},
    // The menu tutorial adds a unit to a new player's deck: two units start selected.
    {"deck_limit_without_room.patch.json",
     "battle.json",
     {": $.DeckLimit: 2 leaves no room: 2 unit cards start open and selected"}},
    // A unit besieging a tower strikes from its attack range: a tower reaching no further is
    // struck without striking back.
    {"tower_range_inside_every_attack_range.patch.json",
     "towers.json",
     {": $.Towers[1].Range: is 7, no longer than any unit's AttackRange (Grape strikes from "
      "10.6): no unit ever walks into this tower's range"}},
    {"income_markers_falling.patch.json",
     "battle.json",
     {": $.IncomeMarkers: must be two rising thresholds: middle, then high income"}},
    {"decision_times_swapped.patch.json",
     "levels.json",
     {": $.Levels[0].MaxTimeToDecision: is below MinTimeToDecision"}},
    {"more_ranks_than_emblems.patch.json",
     "levels.json",
     {": $.Levels: holds 20 levels, which at 3 per rank (LevelsForRank) make 7 ranks; the rank "
      "display has 5 emblems"}},
    // A last rank that is not full still needs its emblem.
    {"partial_sixth_rank.patch.json",
     "levels.json",
     {": $.Levels: holds 21 levels, which at 4 per rank (LevelsForRank) make 6 ranks",
      "so at "
      "most 20 levels fit"}},
    {"all_chances_zero.patch.json",
     "levels.json",
     {": $.Levels[5].BuildChance: BuildChance, SpawnChance and MagicChance are all 0"}},
    // Fields that are unknown, missing or belong to another kind.
    {"misspelt_field.patch.json",
     "units.json",
     {": $.Units[1].Healht: unknown field; did you mean \"Health\"?",
      ": $.Units[1].Health: is missing"}},
    {"field_of_other_kind.patch.json",
     "towers.json",
     {": $.Towers[0].AOERadiusFirst: is not allowed here: only Wok towers read it"}},
    {"magic_missing_field.patch.json", "magic.json", {": $.Magic[3].IncomeAdd: is missing"}},
    {"magic_reaches_nothing.patch.json",
     "magic.json",
     {": $.Magic[0].MagicCountType: None reaches no target"}},
    // Empty lists the game deals from.
    {"empty_level_table.patch.json", "levels.json", {": $.Levels: must not be empty"}},
    {"empty_opponent_deck.patch.json",
     "levels.json",
     {": $.Levels[2].EnemyBot: must not be empty"}},
    {"no_starting_tower.patch.json",
     "towers.json",
     {": $.Towers: no tower card has IsOpen and IsSelected both true"}},
    {"weapon_missing.patch.json",
     "battle.json",
     {": $.Weapons: needs exactly one weapon for Wok towers; has 0"}},
    // References between records and to templates.
    {"duplicate_name.patch.json",
     "units.json",
     {": $.Units[1].Name: another unit card is already named \"Egg\" ($.Units[0])"}},
    {"duplicate_opponent_name.patch.json",
     "enemy_names.json",
     {": $.Names[5]: \"Chef Crumble\" is already listed at $.Names[0]"}},
    {"unknown_template.patch.json",
     "levels.json",
     {": $.Levels[4].EnemyTower[0]: unknown opponent tower template \"enemy_tower.spoon\"; known: "
      "enemy_tower.axe"}},
    {"player_template_in_opponent_deck.patch.json",
     "levels.json",
     {": $.Levels[0].EnemyBot[0]: \"unit.egg\" is a player unit template; a opponent unit template "
      "is needed"}},
    {"merge_into_other_kind.patch.json",
     "towers.json",
     {": $.Towers[0].NextStage: \"tower.wok\" is built from the Wok card"}},
    {"unknown_magic.patch.json",
     "levels.json",
     {": $.Levels[1].MagicBot[0]: no magic card is named \"Abracadabra\""}},
    {"locked_card_selected.patch.json",
     "units.json",
     {": $.Units[2].IsSelected: a locked card (IsOpen false) cannot start"}},
    {"tutorial_card_unaffordable.patch.json",
     "units.json",
     {": $.Units[2].CostUnlock: is 500 but the first battle pays as little as 40"}},
    {"tutorial_card_open.patch.json",
     "units.json",
     {": $.Units[2].IsOpen: the menu tutorial has the player unlock this card, so it must start "
      "locked"}},
    // The field against the rules of movement.
    {"attack_range_short_of_first_target.patch.json",
     "units.json",
     {": $.Units[0].AttackRange: is 5; it must be at least 10.5"}},
    {"gaps_in_a_full_row.patch.json",
     "battle.json",
     {": $.Field.TowerFootprint: leaves gaps of 2 between towers"}},
    {"row_short_of_lane.patch.json",
     "battle.json",
     {": $.Field.Columns: Columns x CellSize is 15 but the lane is 20 wide"}},
    {"base_outside_field.patch.json", "battle.json", {": $.Field.BaseZ: lies outside the field"}},
    {"back_row_inside_base.patch.json",
     "battle.json",
     {": $.Field.FirstRowZ: puts the back row inside the base (BaseZ -23)"}},
    {"first_target_in_opponent_rows.patch.json",
     "battle.json",
     {": $.Field.FirstRowZ: the point 10 in front of the front row (z 4) lies in the opponent's "
      "build rows (from z 3.5)"}},
    {"spawn_behind_front_row.patch.json",
     "battle.json",
     {": $.Field.SpawnZ: must lie between the front of the player's build rows (-8)"}},
    {"spawn_outside_lane.patch.json",
     "battle.json",
     {": $.Field.SpawnX[0]: lies outside the lane"}},
    // Every fault of a file, not only the first.
    {"several_faults_in_one_file.patch.json",
     "towers.json",
     {": $.Towers[0].Cost: must be", ": $.Towers[3].Range: must be a number greater than 0",
      ": $.Towers[4].TowerType: must be one of Axe, Grill, Plate, Stick, Wok, got the text "
      "\"Spoon\""}},
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// Returns void because a failed ASSERT_EQ does a plain return. That ends only this function: the
// caller still goes on to run the checker, then on a copy that was never changed.
void ApplyFixture(const ContentCopy& copy, const BrokenCase& c) {
    const std::filesystem::path fixture = FixtureDir() / c.fixture;
    const std::string name = c.fixture;
    if (name.ends_with(".patch.json")) {
        const auto patch = nlohmann::json::parse(ReadText(fixture));
        // The patch file names its own target as well. Comparing the two keeps a patch from being
        // applied to a different file when the row and the fixture disagree.
        ASSERT_EQ(patch.at("file").get<std::string>(), c.target);
        const auto original = nlohmann::json::parse(ReadText(copy.Dir() / c.target));
        // A replace or remove on a path that does not exist throws, so a patch that no longer fits
        // the shipped content fails its test here. The dump lays the whole file out anew, which is
        // why patch rows expect JSON paths and not line and column.
        copy.Write(c.target, original.patch(patch.at("patch")).dump(2));
    } else {
        // Written without parsing, because these faults would not survive a round trip: the parser
        // rejects bad syntax and invalid UTF-8, and a parsed object keeps just one of two
        // duplicate keys.
        copy.Write(c.target, ReadText(fixture));
    }
}

TEST_P(BrokenContent, ExitsWithTwoNamingFileAndPath) {
    const BrokenCase& c = GetParam();
    ContentCopy copy;
    ApplyFixture(copy, c);
    const CheckRun run = RunCheck(copy.Dir());
    EXPECT_EQ(run.exitCode, kContentFaultExitCode);
    const std::string file = (copy.Dir() / c.target).string();
    // Collected for the failure message alone, so that a missing text is shown beside what the
    // checker did report.
    std::string all;
    for (const std::string& line : run.faultLines)
        all += "  " + line + "\n";
    // Each text is searched for separately, so two texts of one row may sit in the same fault line
    // or in different ones. Further faults beyond the expected ones do not fail the row.
    for (const std::string& expected : c.expected) {
        const bool found =
            std::any_of(run.faultLines.begin(), run.faultLines.end(), [&](const std::string& line) {
                // The search starts behind the file path, so nothing in the folder name can
                // satisfy it. The text may stand anywhere after that point, which lets a row check
                // a later part of the message, such as "ill-formed UTF-8".
                return line.starts_with(file) &&
                       line.find(expected, file.size()) != std::string::npos;
            });
        EXPECT_TRUE(found) << "no fault of " << file << " says: " << expected << "\nfaults:\n"
                           << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.fixture;
                             // Cuts at the first dot, since GoogleTest allows no dots in a test
                             // name: "negative_price.patch.json" becomes "negative_price". A
                             // "negative_price.json" beside it would give the same name, which
                             // GoogleTest refuses.
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

// Generated rather than stored: nesting far past anything a parser should recurse through.
TEST(BrokenContentDepth, DeepNestingIsAFaultNotACrash) {
    ContentCopy copy;
    const std::size_t depth = 200'000;
    // The brackets are balanced, so depth is the one thing wrong with this file's syntax.
    copy.Write("levels.json",
               "{\"Levels\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
    copy.Write("magic.json", std::string(depth, '['));  // unterminated as well
    const CheckRun run = RunCheck(copy.Dir());
    EXPECT_EQ(run.exitCode, kContentFaultExitCode);
    // Built from the parser's own limit, so the test follows when kMaxJsonDepth changes.
    const std::string nested = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    int deepFaults = 0;
    for (const std::string& line : run.faultLines) {
        if (line.find(nested) != std::string::npos) ++deepFaults;
    }
    // One fault for each of the two files: a file reports its depth once, not once per level, and
    // a fault in one does not keep the other from being checked.
    EXPECT_EQ(deepFaults, 2);
}

TEST(BrokenContentFiles, MissingFileIsNamed) {
    ContentCopy copy;
    std::filesystem::remove(copy.Dir() / "units.json");
    const CheckRun run = RunCheck(copy.Dir());
    EXPECT_EQ(run.exitCode, kContentFaultExitCode);
    // Exactly one fault, so the absent units must not set off follow-on faults in files that refer
    // to them. It is an ASSERT because the next check indexes the first line.
    ASSERT_EQ(run.faultLines.size(), 1u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The reason after "cannot read: " is left open.
    EXPECT_EQ(run.faultLines[0].rfind((copy.Dir() / "units.json").string() + ": cannot read: ", 0),
              0u)
        << run.faultLines[0];
}

// The game itself: bad content stops it with exit code 2, with or without --check-content.
TEST(BrokenContentExecutable, GameExitsWithTwo) {
    const char* bin = std::getenv("PS_TEST_BIN_DIR");
    // The built game is found through the environment, so a run without that variable is reported
    // as skipped, not failed.
    if (!bin) GTEST_SKIP() << "PS_TEST_BIN_DIR not set";
    const std::filesystem::path game = std::filesystem::path(bin) / "pantry-siege";
    ContentCopy copy;
    copy.Write("towers.json", "{ \"Towers\": [ oops ] }");
    const std::string quiet = " >/dev/null 2>&1";
    const int bad = std::system(
        (game.string() + " --check-content '" + copy.Dir().string() + "'" + quiet).c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only once
    // WIFEXITED holds, hence the ASSERT before it.
    ASSERT_TRUE(WIFEXITED(bad));
    // The literal 2 pins the number a calling script sees; the other tests compare with
    // kContentFaultExitCode and would follow a change to it.
    EXPECT_EQ(WEXITSTATUS(bad), 2);
    // The counterpart run, with no folder named and so without the broken copy. Its 0 shows that
    // the 2 above came from the bad file and not from the flag or from the game failing to start.
    const int good = std::system((game.string() + " --check-content" + quiet).c_str());
    ASSERT_TRUE(WIFEXITED(good));
    EXPECT_EQ(WEXITSTATUS(good), 0);
}

}  // namespace
}  // namespace ps::test
