// The game's own content: it loads, it covers what the game needs, it ramps, and the editor
// schemas accept it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "content/content.h"
#include "content_test_support.h"
#include "platform/store/store.h"

namespace ps::test {
namespace {

// The content is loaded once and shared by the tests of this suite, so they get it only as const
// through C(); a test that changes content loads its own.
class ShippedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ContentLoadResult result = LoadContent(ShippedContentDir());
        // Each fault is reported on its own here. A load with faults gives no content, and SetUp
        // then stops each test before C() would dereference null.
        for (const ContentFault& fault : result.faults)
            ADD_FAILURE() << fault.ToString();
        _content = std::move(result.content);
    }
    static void TearDownTestSuite() { _content.reset(); }
    void SetUp() override { ASSERT_NE(_content, nullptr); }
    static const Content& C() { return *_content; }

private:
    static inline std::unique_ptr<Content> _content;
};

TEST_F(ShippedContent, HasEveryTowerKindAndUnitCard) {
    std::set<TowerType> kinds;
    for (const TowerData& t : C().Towers)
        kinds.insert(t.TowerType);
    EXPECT_EQ(kinds.size(), 5u);
    std::set<std::string> units;
    for (const EnemyWaveParams& u : C().Units)
        units.insert(u.Name);
    // Whole sets are compared, so a unit added to the content fails here just as a missing one
    // does.
    EXPECT_EQ(units, (std::set<std::string>{"Cheese", "Cucumber", "Egg", "Grape", "Sausage",
                                            "Steak", "Tomato"}));
}

TEST_F(ShippedContent, MagicCoversEveryTypeAndTargeting) {
    std::set<MagicType> types;
    std::set<DestinationType> destinations;
    std::set<MagicCountType> counts;
    std::set<MagicEntityType> entities;
    // Each targeting field is gathered only from certain types: the entity type from Heal, the
    // destination from Level, Power and Count, the count type from all but Heal, PassiveIncome and
    // the two buffs. A value on any other type thus cannot fill a gap in the coverage.
    // MagicType::Count is a kind of magic here, not a tally of the enumerators.
    for (const Magic& m : C().Magics) {
        types.insert(m.MagicType);
        if (m.MagicType == MagicType::Heal) entities.insert(m.MagicEntityType);
        if (m.MagicType == MagicType::Level || m.MagicType == MagicType::Power ||
            m.MagicType == MagicType::Count) {
            destinations.insert(m.DestinationType);
        }
        if (m.MagicType != MagicType::Heal && m.MagicType != MagicType::PassiveIncome &&
            m.MagicType != MagicType::BuffFirerate && m.MagicType != MagicType::BuffSpeed) {
            counts.insert(m.MagicCountType);
        }
    }
    // The expected number comes from the enumeration itself, so a new magic type fails here until
    // the content has a card for it.
    EXPECT_EQ(types.size(), AllEnumNames<MagicType>().size());
    EXPECT_EQ(destinations, (std::set{DestinationType::Hand, DestinationType::Field}));
    EXPECT_EQ(counts, (std::set{MagicCountType::Random, MagicCountType::All}));
    EXPECT_EQ(entities,
              (std::set{MagicEntityType::Tower, MagicEntityType::Bot, MagicEntityType::All}));
}

TEST_F(ShippedContent, LevelsRampFromGentleToHard) {
    const auto& levels = C().Levels.Levels;
    // This has to stop the test, since front and back below need at least one level.
    ASSERT_GE(levels.size(), 20u);
    const LevelConfig& first = levels.front();
    EXPECT_EQ(first.CardLevel, 0);
    EXPECT_GE(first.MinTimeToDecision, 6.0f);
    EXPECT_EQ(first.EnemyTower.size(), 1u);
    // Neighbours may be equal, so a plateau passes and only a step the wrong way fails: card
    // level, income and reward may not fall, and the longest decision time may not rise.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const LevelConfig& a = levels[i - 1];
        const LevelConfig& b = levels[i];
        EXPECT_GE(b.CardLevel, a.CardLevel) << i;
        EXPECT_GE(b.EnemyStartIncome, a.EnemyStartIncome) << i;
        EXPECT_LE(b.MaxTimeToDecision, a.MaxTimeToDecision) << i;
        EXPECT_GE(b.WinReward, a.WinReward) << i;
    }
    const LevelConfig& last = levels.back();
    EXPECT_GE(last.CardLevel, 5);
    // The slowest decision at the end takes at most half the quickest at the start: if the first
    // level's minimum is 6, the last level's maximum is at most 3.
    EXPECT_LE(last.MaxTimeToDecision, first.MinTimeToDecision / 2);
    // The last rank fields every tower kind.
    EXPECT_EQ(last.EnemyTower.size(), 5u);
    // No rank is left partly filled: with 5 levels to a rank, 20 levels pass and 22 do not.
    EXPECT_EQ(static_cast<int>(levels.size()) % C().Levels.LevelsForRank, 0);
}

TEST_F(ShippedContent, NewPlayerDeckAndTutorialCard) {
    auto store = Store::OpenInMemory();
    // LoadProgress changes the records, so this test loads its own copy and leaves the shared one
    // alone. The store is empty, so the open and selected flags stay as the content files give
    // them.
    ContentLoadResult fresh = LoadContent(ShippedContentDir());
    ASSERT_TRUE(fresh.content);
    fresh.content->LoadProgress(*store);
    std::vector<std::string> towers;
    std::vector<std::string> units;
    for (const TowerData& t : fresh.content->Towers) {
        if (t.IsOpen && t.IsSelected) towers.push_back(t.Name);
    }
    for (const EnemyWaveParams& u : fresh.content->Units) {
        if (u.IsOpen && u.IsSelected) units.push_back(u.Name);
    }
    // These are vectors in content order, so swapping two cards in the file fails here too.
    EXPECT_EQ(towers, (std::vector<std::string>{"Axe", "Plate"}));
    EXPECT_EQ(units, (std::vector<std::string>{"Egg", "Sausage"}));
    const EnemyWaveParams* cheese = fresh.content->FindUnit("Cheese");
    ASSERT_NE(cheese, nullptr);
    EXPECT_FALSE(cheese->IsOpen);
}

TEST(ContentTemplates, TheGivenTemplateListDecidesWhichIdsResolve) {
    std::vector<TemplateInfo> templates;
    for (const TemplateInfo& info : GameTemplates()) {
        if (info.Id != "enemy_tower.wok") templates.push_back(info);
    }
    const ContentLoadResult result = LoadContent(ShippedContentDir(), templates);
    EXPECT_EQ(result.content, nullptr);
    ASSERT_FALSE(result.faults.empty());
    // Every fault must name the id left out, so one missing template may not set off unrelated
    // faults. The check for an empty list comes first because this loop would pass with nothing to
    // look at.
    for (const ContentFault& fault : result.faults) {
        EXPECT_NE(fault.Message.find("\"enemy_tower.wok\""), std::string::npos) << fault.ToString();
    }
}

TEST(ContentSchemas, EditorSchemasAcceptTheShippedFilesAndRejectUnknownFields) {
    for (std::string_view file : kContentFiles) {
        const std::string stem(file.substr(0, file.find('.')));
        const auto schemaDoc = nlohmann::json::parse(
            ReadText(ShippedContentDir() / "schema" / (stem + ".schema.json")));
        valijson::Schema schema;
        valijson::SchemaParser parser;
        valijson::adapters::NlohmannJsonAdapter schemaAdapter(schemaDoc);
        parser.populateSchema(schemaAdapter, schema);

        auto doc = nlohmann::json::parse(ReadText(ShippedContentDir() / file));
        valijson::Validator validator;
        valijson::ValidationResults results;
        valijson::adapters::NlohmannJsonAdapter target(doc);
        // The message is streamed only when the check fails, so the lambda runs only then;
        // popError takes the errors off one at a time until none is left.
        EXPECT_TRUE(validator.validate(schema, target, &results)) << file << ": " << [&] {
            std::string text;
            valijson::ValidationResults::Error error;
            while (results.popError(error)) {
                for (const std::string& part : error.context)
                    text += part;
                text += ": " + error.description + "\n";
            }
            return text;
        }();

        // The document has just been checked as it stands, so the added top-level field is what
        // must get it rejected. No results are collected, as this failure is the expected outcome.
        doc["Unexpected"] = 1;
        valijson::adapters::NlohmannJsonAdapter changed(doc);
        EXPECT_FALSE(validator.validate(schema, changed, nullptr)) << file;
    }
}

}  // namespace
}  // namespace ps::test
