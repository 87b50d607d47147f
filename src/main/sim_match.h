// One headless match of the balance simulator: the game's own engine and battle scene, with the
// autoplay bot on the player's side, from scene load to the result; and what the report keeps of
// it. Matches run side by side on worker threads, each with its own content and engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/autoplay.h"
#include "main/content_texts.h"

namespace ps {

class ClipBank;

struct MatchSpec {
    int level = 1;  // 1-based
    std::uint64_t seed = 0;
    AutoplayPlan plan;
};

enum class MatchEnd { PlayerBaseFell, EnemyBaseFell, Clock, Unfinished };

struct MatchOutcome {
    int level = 1;
    std::uint64_t seed = 0;
    std::string policy;
    MatchEnd end = MatchEnd::Unfinished;
    bool playerWon = false;
    bool tie = false;      // the clock ran out on equal bases
    float seconds = 0.0f;  // game time from the first tower to the result
    float playerUnspent = 0.0f, playerEarned = 0.0f;
    float enemyUnspent = 0.0f, enemyEarned = 0.0f;
    std::vector<int> liveUnits;        // both sides' live units every kUnitSampleSeconds
    std::vector<std::string> played;   // the player's cards in the order played
    std::vector<std::string> offered;  // every card the player's hand showed
};

inline constexpr int kUnitSampleSeconds = 10;

const char* MatchEndName(MatchEnd end);

// `content` holds the content's files as read once (ReadContentTexts), so every match loads the
// same text afresh: a battle writes card progression into its content, and a match must not
// see the one before it. Matches that share `clips` make each sound once between them.
MatchOutcome PlaySimMatch(const ContentTexts& content, const MatchSpec& spec,
                          std::shared_ptr<ClipBank> clips = {});

}  // namespace ps
