/*
 * Turns played matches into the report's JSON and files, and turns such JSON back into a run.
 * ReportJson sorts the matches, works out figures per level and policy, per card and per first
 * card, and appends the raw matches. ReadReport restores only the run's settings and raw matches,
 * so a run read back or joined by MergeRuns goes through ReportJson again to get its figures. An
 * unfinished match counts in no win rate, and a rate over no matches is written as null.
 */
#include "main/sim_report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ps {

namespace {

using Json = nlohmann::ordered_json;

// ReadReport refuses any other number, so raise it when the fields it reads change their shape or
// meaning.
constexpr int kReportVersion = 1;
// Fewer matches than this on either side of a card's comparison flag nothing.
constexpr int kMinCardSample = 20;

// Wins out of n matches. Value() gives 0 for no matches as well as for all lost, so callers that
// must tell the two apart look at n.
struct Rate {
    int wins = 0, n = 0;
    void Add(bool win) {
        wins += win ? 1 : 0;
        ++n;
    }
    double Value() const { return n ? static_cast<double>(wins) / n : 0.0; }
};

// A 95 % interval of a proportion (Wilson's, which stays inside 0..1 at the ends).
std::pair<double, double> Wilson(const Rate& r) {
    // With no matches nothing is known, so the interval is the whole of 0..1. For 10 wins in 20
    // the centre is 0.5 and the half width about 0.2, which gives roughly 0.3..0.7.
    if (r.n == 0) return {0.0, 1.0};
    const double z = 1.959964, n = r.n, p = r.Value();
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes its list by value because it sorts it. An even count averages the middle two: {3, 1, 2,
// 10} sorts to 1, 2, 3, 10 and gives 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// Four decimals: the report reads the same on every machine and after a merge.
double Round(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// Null keeps "no matches" apart from a true rate of 0.
Json RateJson(const Rate& r) {
    if (r.n == 0) return nullptr;
    return Round(r.Value());
}

bool Finished(const MatchOutcome& m) {
    return m.end != MatchEnd::Unfinished;
}

// The policy's place in the run's own list. A name that is not listed gets the list's size and so
// sorts after the listed ones.
std::size_t PolicyIndex(const SimRun& run, const std::string& policy) {
    const auto it = std::find(run.policies.begin(), run.policies.end(), policy);
    return static_cast<std::size_t>(it - run.policies.begin());
}

// Gives the report one order whatever order the matches were added in. Policies follow their place
// in run.policies, not the alphabet.
void SortMatches(SimRun& run) {
    std::sort(run.matches.begin(), run.matches.end(),
              [&](const MatchOutcome& a, const MatchOutcome& b) {
                  if (a.seed != b.seed) return a.seed < b.seed;
                  if (a.level != b.level) return a.level < b.level;
                  return PolicyIndex(run, a.policy) < PolicyIndex(run, b.policy);
              });
}

// The part of the money earned that was left over: 50 of 200 is 0.25. A side that earned nothing
// gets 0 rather than a division by zero.
double Share(float unspent, float earned) {
    return earned > 0.0f ? static_cast<double>(unspent) / earned : 0.0;
}

// Figures for one level and policy. "matches" counts all the matches handed in, while the win
// rate, medians and live units rest on the finished ones, so "matches" less "unfinished" is the
// number behind the rate.
Json PolicyFigures(const std::vector<const MatchOutcome*>& matches) {
    Rate wins;
    int baseFell = 0, playerBase = 0, enemyBase = 0, ties = 0, unfinished = 0;
    std::vector<double> unspent, enemyUnspent, seconds;
    std::vector<double> unitSums;
    std::vector<int> unitCounts;
    for (const MatchOutcome* m : matches) {
        if (!Finished(*m)) {
            ++unfinished;
            continue;
        }
        wins.Add(m->playerWon);
        if (m->end == MatchEnd::PlayerBaseFell) ++playerBase;
        if (m->end == MatchEnd::EnemyBaseFell) ++enemyBase;
        if (m->tie) ++ties;
        unspent.push_back(Share(m->playerUnspent, m->playerEarned));
        enemyUnspent.push_back(Share(m->enemyUnspent, m->enemyEarned));
        seconds.push_back(m->seconds);
        for (std::size_t i = 0; i < m->liveUnits.size(); ++i) {
            // Matches differ in length, so the sums grow to the longest one seen. Going up from
            // index 0 adds one slot at a time, and it is filled at once, so no count stays 0 for
            // the division below.
            if (unitSums.size() <= i) {
                unitSums.resize(i + 1, 0.0);
                unitCounts.resize(i + 1, 0);
            }
            // Each sample is averaged over the matches that lasted that long. With matches of 3
            // and 5 samples, the first three averages use both and the last two only the longer
            // one.
            unitSums[i] += m->liveUnits[i];
            ++unitCounts[i];
        }
    }
    baseFell = playerBase + enemyBase;
    // With no finished match this is 0..1, next to a null win_rate.
    const auto [lo, hi] = Wilson(wins);
    Json live = Json::array();
    for (std::size_t i = 0; i < unitSums.size(); ++i)
        live.push_back(Round(unitSums[i] / unitCounts[i]));
    return Json{{"matches", static_cast<int>(matches.size())},
                {"player_wins", wins.wins},
                {"win_rate", RateJson(wins)},
                {"ci95", {Round(lo), Round(hi)}},
                {"base_fell", baseFell},
                {"enemy_base_fell", enemyBase},
                {"player_base_fell", playerBase},
                {"ties", ties},
                {"unfinished", unfinished},
                {"unspent_share", Round(Median(unspent))},
                {"enemy_unspent_share", Round(Median(enemyUnspent))},
                {"median_seconds", Round(Median(seconds))},
                {"live_units", live}};
}

bool Played(const MatchOutcome& m, const std::string& card) {
    return std::find(m.played.begin(), m.played.end(), card) != m.played.end();
}

// A played card counts as offered even if the offered list lacks it, so the use rate cannot pass
// 1.
bool Offered(const MatchOutcome& m, const std::string& card) {
    return Played(m, card) ||
           std::find(m.offered.begin(), m.offered.end(), card) != m.offered.end();
}

// with / (with + without): 0.5 when the card changes nothing.
Json CardShare(const Rate& with, const Rate& without) {
    // Null when either side has no matches or both win rates are 0, since there is then nothing to
    // divide. Rates of 0.6 with and 0.4 without give 0.6.
    if (with.n == 0 || without.n == 0 || with.Value() + without.Value() <= 0.0) return nullptr;
    return Round(with.Value() / (with.Value() + without.Value()));
}

// Per card, over the mirror's matches: how often it was played where offered, and the win rate
// with it against without it. Without it means the `without:CARD` policy at the same levels
// when the run played it, else the mirror's matches that offered the card and never played it.
Json CardFigures(const SimRun& run) {
    // Unfinished matches add names too, so a card seen only in them still gets an entry, with a
    // use rate of 0. The set also puts the cards in alphabetical order, which the ordered JSON
    // keeps.
    std::set<std::string> names;
    for (const MatchOutcome& m : run.matches) {
        if (m.policy != "mirror") continue;
        names.insert(m.offered.begin(), m.offered.end());
        names.insert(m.played.begin(), m.played.end());
    }
    Json cards = Json::object();
    for (const std::string& card : names) {
        const std::string without = "without:" + card;
        const bool byPolicy =
            std::find(run.policies.begin(), run.policies.end(), without) != run.policies.end();
        std::map<int, std::pair<Rate, Rate>> byLevel;  // level -> with, without
        int offered = 0, played = 0;
        for (const MatchOutcome& m : run.matches) {
            if (!Finished(m)) continue;
            if (m.policy == "mirror" && Offered(m, card)) {
                ++offered;
                const bool used = Played(m, card);
                played += used ? 1 : 0;
                // When the `without:CARD` policy was played, every mirror match that offered the
                // card goes on the "with" side, played or not. Say 30 matches offered it and 24
                // played it: with the policy "with" is 30; otherwise it is 24 against 6 without,
                // too few to flag.
                if (used || byPolicy) {
                    byLevel[m.level].first.Add(m.playerWon);
                } else {
                    byLevel[m.level].second.Add(m.playerWon);
                }
            }
            // Here the card's own policy supplies the whole "without" side, with no test of what
            // was offered.
            if (byPolicy && m.policy == without) byLevel[m.level].second.Add(m.playerWon);
        }
        Rate with, withoutRate;
        Json levels = Json::object();
        Json flagged = Json::array();
        for (const auto& [level, pair] : byLevel) {
            const auto& [w, wo] = pair;
            if (w.n + wo.n == 0) continue;  // not offered at this level
            // The card's overall figures pool the matches of all levels, so a level with more
            // matches weighs more.
            with.wins += w.wins;
            with.n += w.n;
            withoutRate.wins += wo.wins;
            withoutRate.n += wo.n;
            const Json share = CardShare(w, wo);
            levels[std::to_string(level)] = {{"with", w.n},
                                             {"win_with", RateJson(w)},
                                             {"without", wo.n},
                                             {"win_without", RateJson(wo)},
                                             {"share", share}};
            // Both sides need enough matches, and the band's edges are inside it. At 20 matches
            // each, 11 wins against 9 give 0.55 and no flag; 12 against 9 give 0.5714 and a flag.
            // The test uses the rounded share, so it agrees with the number printed.
            if (!share.is_null() && w.n >= kMinCardSample && wo.n >= kMinCardSample &&
                (share.get<double>() < kCardBandLow || share.get<double>() > kCardBandHigh))
                flagged.push_back(level);
        }
        cards[card] = {{"use_rate", offered ? Round(static_cast<double>(played) / offered) : 0.0},
                       {"win_with", RateJson(with)},
                       {"win_without", RateJson(withoutRate)},
                       {"share", CardShare(with, withoutRate)},
                       {"without_from", byPolicy ? "policy" : "not_played"},
                       {"flagged_levels", flagged},
                       {"by_level", levels}};
    }
    return cards;
}

// The first card played (the tower that starts the match), over the mirror's matches.
Json FirstCardFigures(const SimRun& run) {
    std::map<std::string, Rate> rates;
    for (const MatchOutcome& m : run.matches) {
        if (m.policy != "mirror" || !Finished(m) || m.played.empty()) continue;
        rates[m.played.front()].Add(m.playerWon);
    }
    Json cards = Json::object();
    // Start at the opposite ends, so the first card's rate replaces both.
    double best = 0.0, worst = 1.0;
    for (const auto& [name, rate] : rates) {
        const auto [lo, hi] = Wilson(rate);
        cards[name] = {{"matches", rate.n},
                       {"wins", rate.wins},
                       {"win_rate", RateJson(rate)},
                       {"ci95", {Round(lo), Round(hi)}}};
        best = std::max(best, rate.Value());
        worst = std::min(worst, rate.Value());
    }
    // The gap between the best and worst opening card in percentage points: 0.70 against 0.45
    // gives 25. With fewer than two cards there is nothing to compare and it is 0.
    return {{"cards", cards},
            {"gap_points", rates.size() > 1 ? Round(100.0 * (best - worst)) : 0.0}};
}

// The keys must stay in step with MatchFromJson. Numbers go out unrounded, unlike the figures, so
// that a run read back works out to the same figures.
Json MatchJson(const MatchOutcome& m) {
    return {{"level", m.level},
            {"policy", m.policy},
            {"seed", m.seed},
            {"end", MatchEndName(m.end)},
            {"win", m.playerWon},
            {"tie", m.tie},
            {"seconds", m.seconds},
            {"player_unspent", m.playerUnspent},
            {"player_earned", m.playerEarned},
            {"enemy_unspent", m.enemyUnspent},
            {"enemy_earned", m.enemyEarned},
            {"live_units", m.liveUnits},
            {"played", m.played},
            {"offered", m.offered}};
}

// Fills `m` field by field and returns false with the reason in `what`. A missing key and a wrong
// type both arrive as the exception caught below, and `m` may then be half filled.
bool MatchFromJson(const Json& j, MatchOutcome& m, std::string& what) {
    try {
        m.level = j.at("level").get<int>();
        m.policy = j.at("policy").get<std::string>();
        m.seed = j.at("seed").get<std::uint64_t>();
        const std::string end = j.at("end").get<std::string>();
        bool known = false;
        // Goes through the enum's values instead of keeping a second table of names. A new
        // MatchEnd value has to be added to this list as well as to MatchEndName.
        for (MatchEnd e : {MatchEnd::PlayerBaseFell, MatchEnd::EnemyBaseFell, MatchEnd::Clock,
                           MatchEnd::Unfinished}) {
            if (end == MatchEndName(e)) {
                m.end = e;
                known = true;
            }
        }
        if (!known) {
            what = "unknown end '" + end + "'";
            return false;
        }
        m.playerWon = j.at("win").get<bool>();
        m.tie = j.at("tie").get<bool>();
        m.seconds = j.at("seconds").get<float>();
        m.playerUnspent = j.at("player_unspent").get<float>();
        m.playerEarned = j.at("player_earned").get<float>();
        m.enemyUnspent = j.at("enemy_unspent").get<float>();
        m.enemyEarned = j.at("enemy_earned").get<float>();
        m.liveUnits = j.at("live_units").get<std::vector<int>>();
        m.played = j.at("played").get<std::vector<std::string>>();
        m.offered = j.at("offered").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
        what = e.what();
        return false;
    }
    return true;
}

}  // namespace

Json ReportJson(SimRun& run) {
    SortMatches(run);
    Json byLevel = Json::object();
    for (int level : run.levels) {
        Json policies = Json::object();
        for (const std::string& policy : run.policies) {
            // Pointers into run.matches, which hold because the list is sorted before this and not
            // changed until the figures are done.
            std::vector<const MatchOutcome*> matches;
            for (const MatchOutcome& m : run.matches) {
                if (m.level == level && m.policy == policy) matches.push_back(&m);
            }
            policies[policy] = PolicyFigures(matches);
        }
        byLevel[std::to_string(level)] = policies;
    }
    Json matches = Json::array();
    for (const MatchOutcome& m : run.matches)
        matches.push_back(MatchJson(m));
    // "matches" repeats the length of "match_list" so that ReadReport can check one against the
    // other.
    return Json{{"version", kReportVersion},
                {"matches", static_cast<int>(run.matches.size())},
                {"seeds", {run.firstSeed, run.lastSeed}},
                {"content", run.content},
                {"levels", run.levels},
                {"policies", run.policies},
                {"unit_sample_seconds", kUnitSampleSeconds},
                {"card_band", {kCardBandLow, kCardBandHigh}},
                {"by_level", byLevel},
                {"cards", CardFigures(run)},
                {"first_card", FirstCardFigures(run)},
                {"match_list", matches}};
}

// Writes straight into `run`, so after a false return it may hold part of the file and should not
// be used.
bool ReadReport(const std::filesystem::path& file, SimRun& run, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    Json j;
    try {
        j = Json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": not JSON: " + e.what();
        return false;
    }
    try {
        // Checked before any other field, so a report of another version is named as such instead
        // of failing on some key that differs.
        if (j.at("version").get<int>() != kReportVersion) {
            error = file.string() + ": report version " + j.at("version").dump() + ", expected " +
                    std::to_string(kReportVersion);
            return false;
        }
        run.content = j.at("content").get<std::string>();
        run.firstSeed = j.at("seeds").at(0).get<std::uint64_t>();
        run.lastSeed = j.at("seeds").at(1).get<std::uint64_t>();
        run.levels = j.at("levels").get<std::vector<int>>();
        run.policies = j.at("policies").get<std::vector<std::string>>();
        const Json& list = j.at("match_list");
        run.matches.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            MatchOutcome m;
            std::string what;
            if (!MatchFromJson(list[i], m, what)) {
                error = fmt::format("{}: match_list[{}]: {}", file.string(), i, what);
                return false;
            }
            run.matches.push_back(std::move(m));
        }
        // Catches a list that has lost or gained entries since it was written.
        if (j.at("matches").get<std::size_t>() != run.matches.size()) {
            error = fmt::format("{}: says {} matches but lists {}", file.string(),
                                j.at("matches").dump(), run.matches.size());
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

// Takes the shards by value so that their matches can be moved out instead of copied. As with
// ReadReport, `merged` may be partly filled when this returns false.
bool MergeRuns(std::vector<SimRun> shards, SimRun& merged, std::string& error) {
    if (shards.empty()) {
        error = "nothing to merge";
        return false;
    }
    merged = SimRun{};
    merged.content = shards.front().content;
    merged.levels = shards.front().levels;
    merged.policies = shards.front().policies;
    merged.firstSeed = shards.front().firstSeed;
    merged.lastSeed = shards.front().lastSeed;
    // The matches taken so far, over all shards, keyed by seed, level and policy. A repeat, such
    // as the same shard given twice, would count a match twice and make the intervals too narrow.
    std::set<std::tuple<std::uint64_t, int, std::string>> seen;
    for (std::size_t i = 0; i < shards.size(); ++i) {
        SimRun& shard = shards[i];
        const std::string which = fmt::format("shard {}", i + 1);
        if (shard.content != merged.content) {
            error = which + " was played on other content (" + shard.content + ", not " +
                    merged.content + ")";
            return false;
        }
        // The order counts too: levels 1, 2 and levels 2, 1 are taken as different. The policies'
        // order decides how matches are sorted.
        if (shard.levels != merged.levels || shard.policies != merged.policies) {
            error = which + " plays other levels or policies than the first";
            return false;
        }
        // The joined range spans all shards: seeds 1..50 and 51..100 become 1..100.
        merged.firstSeed = std::min(merged.firstSeed, shard.firstSeed);
        merged.lastSeed = std::max(merged.lastSeed, shard.lastSeed);
        for (MatchOutcome& m : shard.matches) {
            // The key copies the policy name, so it stays valid when the match is moved into the
            // joined list below.
            if (!seen.emplace(m.seed, m.level, m.policy).second) {
                error = fmt::format("{} repeats level {} seed {} policy {}", which, m.level, m.seed,
                                    m.policy);
                return false;
            }
            merged.matches.push_back(std::move(m));
        }
    }
    return true;
}

bool WriteReport(SimRun& run, const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    // A directory that is already there is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": " + ec.message();
        return false;
    }
    // Both files are made from this one value, so they show the same figures. It also leaves
    // run.matches sorted for the caller.
    const Json report = ReportJson(run);
    const std::pair<std::filesystem::path, std::string> files[] = {
        {dir / "report.json", report.dump(1) + "\n"}, {dir / "report.html", ReportHtml(report)}};
    for (const auto& [path, text] : files) {
        // Binary mode keeps line ends as they are, so the bytes are the same on every platform. An
        // earlier report in the directory is replaced.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because buffered text may only fail to reach the disk here. A
        // file that could not be opened is caught by the same test. If the second file fails, the
        // first stays written.
        out.close();
        if (!out) {
            error = path.string() + ": not written";
            return false;
        }
    }
    return true;
}

}  // namespace ps
