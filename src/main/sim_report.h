// The balance simulator's report: every match played (level, policy, seed and what happened, so
// any match can be replayed) and the figures worked out from them: win rate by level and policy
// with 95 % intervals, how matches end, their length, money left unspent, live units over time,
// and per card its use rate and the win rate with and without it. Shards of one run hold slices
// of its matches; merging them works the figures out again from the joined list, so a merged
// report is the report of one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "main/sim_match.h"

namespace ps {

struct SimRun {
    std::string content;  // hash of the content's texts
    std::uint64_t firstSeed = 0, lastSeed = 0;
    std::vector<int> levels;
    std::vector<std::string> policies;
    std::vector<MatchOutcome> matches;
};

// The band outside which a card is flagged: its win rate with it against with and without.
inline constexpr double kCardBandLow = 0.45;
inline constexpr double kCardBandHigh = 0.55;

// Sorts the matches into the run's order (seed, level, policy) first.
nlohmann::ordered_json ReportJson(SimRun& run);
std::string ReportHtml(const nlohmann::ordered_json& report);

// Reads a report back into its run; false with `error` naming the file and what is wrong.
bool ReadReport(const std::filesystem::path& file, SimRun& run, std::string& error);
// Joins shards of one run: the same content, levels and policies, no match twice.
bool MergeRuns(std::vector<SimRun> shards, SimRun& merged, std::string& error);

// Writes `dir`/report.json and `dir`/report.html; false with `error` naming the file.
bool WriteReport(SimRun& run, const std::filesystem::path& dir, std::string& error);

}  // namespace ps
