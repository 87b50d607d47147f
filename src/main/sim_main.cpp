// pantry-sim: the balance simulator. Plays many headless matches of the game on worker threads,
// the autoplay bot on the player's side under each policy asked for, and writes report.json and
// report.html. `--shard i/n` plays one slice of the seed range; `pantry-sim merge` joins the
// shards' reports into the report of the whole run.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "content/check_content_command.h"
#include "content/content.h"
#include "main/sim_match.h"
#include "main/sim_report.h"
#include "platform/audio/audio_system.h"
#include "platform/log/log.h"

namespace {

// The process exit codes. Content faults are the exception: there the code comes from
// ReportContentFaults.
enum SimExit : int { kOk = 0, kMatchFailed = 1, kBadInput = 2, kWriteFailed = 3 };

// Prints the message and returns false, so a bool function can return it directly. Functions with
// an exit code write `return Fail(...), kBadInput`, where the comma drops the false and returns
// the code.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "pantry-sim: %s\n", message.c_str());
    return false;
}

// Accepts decimal digits only, so signs, blanks and an empty text give nothing. A number too large
// for 64 bits gives nothing as well, since from_chars reports it as out of range.
std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// "A..B" or "A"; false with the flag and value named.
bool Range(const char* flag, const std::string& text, std::uint64_t& from, std::uint64_t& to) {
    // "3..7" gives a = 3 and b = 7, and "5" gives 5 for both. "5.." fails because the part after
    // the dots is empty. `from` and `to` are written only on success.
    const auto dots = text.find("..");
    const auto a = Number(dots == std::string::npos ? text : text.substr(0, dots));
    const auto b = dots == std::string::npos ? a : Number(text.substr(dots + 2));
    if (!a || !b || *a > *b)
        return Fail(std::string(flag) + " '" + text + "': expected A..B with A <= B, or one N");
    from = *a;
    to = *b;
    return true;
}

// A card may be a tower, a unit or a magic, so a `without:` name is accepted if any of the three
// lookups finds it.
bool IsCard(ps::Content& content, const std::string& name) {
    return content.FindTower(name) || content.FindUnit(name) || content.FindMagic(name);
}

// What the command line asked for, with the defaults for options not given. Unset `matches` means
// the whole seed range is played, and empty `levels`, `shard` and `contentDir` mean every level,
// no slicing and the default folder.
struct Settings {
    std::optional<std::uint64_t> matches;
    std::string levels, seeds = "1", policies = "mirror", shard, out = "report", contentDir;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one
    // thread.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
};

// Draws the bar on a terminal; elsewhere one plain line every tenth of the run or 10 s.
class Progress {
public:
    explicit Progress(std::size_t total) : _total(total), _tty(isatty(fileno(stderr)) != 0) {}
    // `done` must not exceed the total, as the subtraction below is unsigned. Play calls this from
    // its main thread only, so the fields need no lock.
    void Show(std::size_t done, bool last) {
        const auto now = Clock::now();
        // With 30 of 120 matches done after 10 s, the rate is 3 a second, the ETA is 90 / 3 = 30
        // s, and `tenth` is 300 / 120 = 2. The guards keep a zero time, rate or total from being
        // divided by.
        const double seconds = std::chrono::duration<double>(now - _start).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
        const double eta = rate > 0 ? static_cast<double>(_total - done) / rate : 0.0;
        const std::size_t tenth = _total ? done * 10 / _total : 10;
        if (_tty) {
            constexpr int kWidth = 30;
            const int filled = _total ? static_cast<int>(done * kWidth / _total) : kWidth;
            // The carriage return makes each call draw over the line before it, so the newline is
            // written only with the last one.
            std::fprintf(stderr, "\r[%s%s] %zu/%zu %5.1f %% %6.1f matches/s ETA %4.0f s ",
                         std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done,
                         _total, _total ? 100.0 * done / _total : 100.0, rate, eta);
            if (last) std::fprintf(stderr, "\n");
        } else if (last || tenth != _lastTenth || now - _lastLine > std::chrono::seconds(10)) {
            std::fprintf(stderr, "pantry-sim: %zu/%zu matches, %.1f matches/s, ETA %.0f s\n", done,
                         _total, rate, eta);
            // Both marks move together, so a line printed for either reason restarts the 10 s
            // wait.
            _lastTenth = tenth;
            _lastLine = now;
        }
        std::fflush(stderr);
    }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - _start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t _total;
    bool _tty;
    Clock::time_point _start = Clock::now();
    // Initialised from _start, so it must stay declared after it.
    Clock::time_point _lastLine = _start;
    std::size_t _lastTenth = 0;
};

// Checks every setting before any match starts, lists the matches of this shard, plays them on the
// workers and writes the report. Bad input therefore ends the run before any time is spent on
// matches.
int Play(const Settings& s) {
    const std::filesystem::path dir =
        s.contentDir.empty() ? ps::DefaultContentDir() : std::filesystem::path(s.contentDir);
    std::string error;
    const ps::ContentTexts texts = ps::ReadContentTexts(dir, error);
    if (!error.empty()) return Fail(error), kBadInput;
    // Loaded here to check the content and to look up levels and cards. The matches are handed the
    // texts themselves, the same ones that are hashed for the report.
    ps::ContentLoadResult content = ps::LoadContentFromTexts(texts, dir);
    if (!content.content) return ps::ReportContentFaults(content.faults, dir, std::cerr);
    const std::uint64_t levelCount = content.content->Levels.Levels.size();

    ps::SimRun run;
    run.content = ps::ContentHash(texts);
    std::uint64_t levelFrom = 1, levelTo = levelCount;
    if (!s.levels.empty() && !Range("--levels", s.levels, levelFrom, levelTo)) return kBadInput;
    if (levelFrom < 1 || levelTo > levelCount)
        return Fail("--levels '" + s.levels + "': the content has levels 1 to " +
                    std::to_string(levelCount)),
               kBadInput;
    for (std::uint64_t l = levelFrom; l <= levelTo; ++l)
        run.levels.push_back(static_cast<int>(l));

    std::vector<ps::AutoplayPlan> plans;
    std::stringstream list(s.policies);
    // `plans` and run.policies grow together, so an index into one fits the other.
    for (std::string name; std::getline(list, name, ',');) {
        const auto plan = ps::ParseAutoplayPolicy(name);
        if (!plan)
            return Fail("--policies: '" + name +
                        "': expected mirror, idle, greedy, towers-only, units-only or "
                        "without:CARD"),
                   kBadInput;
        if (!plan->without.empty() && !IsCard(*content.content, plan->without))
            return Fail("--policies: '" + name + "': no card named '" + plan->without + "' in " +
                        dir.string()),
                   kBadInput;
        // A repeated policy would play the same matches a second time.
        if (std::find(run.policies.begin(), run.policies.end(), name) != run.policies.end())
            return Fail("--policies: '" + name + "' is named twice"), kBadInput;
        plans.push_back(*plan);
        run.policies.push_back(name);
    }
    if (plans.empty()) return Fail("--policies: no policy named"), kBadInput;

    // The run: every seed of the range at every level under every policy, seed by seed; with
    // --matches, the first that many, the range running on from its first seed.
    std::uint64_t seedFrom = 1, seedTo = 1;
    // A single seed A is an open range: --matches may run on past it. Without --matches it means
    // seed A alone.
    const bool openRange = s.seeds.find("..") == std::string::npos;
    if (!Range("--seeds", s.seeds, seedFrom, seedTo)) return kBadInput;
    const std::uint64_t perSeed = run.levels.size() * plans.size();
    std::uint64_t total = (seedTo - seedFrom + 1) * perSeed;
    if (s.matches) {
        if (*s.matches == 0) return Fail("--matches '0': expected at least 1"), kBadInput;
        // Rounds up to whole seeds. With 5 levels and 2 policies perSeed is 10, so 25 matches need
        // (25 + 9) / 10 = 3 seeds, the last one played only in part.
        const std::uint64_t seedsNeeded = (*s.matches + perSeed - 1) / perSeed;
        if (openRange) {
            seedTo = seedFrom + seedsNeeded - 1;
        } else if (seedsNeeded > seedTo - seedFrom + 1) {
            // A range written as A..B is a firm limit, so asking for more matches than it holds is
            // an error and does not stretch it.
            return Fail(fmt::format("--matches {}: more than --seeds {} holds ({})", *s.matches,
                                    s.seeds, total)),
                   kBadInput;
        }
        total = *s.matches;
    }
    const std::uint64_t seedCount = seedTo - seedFrom + 1;
    std::uint64_t sliceFrom = seedFrom, sliceTo = seedTo;
    if (!s.shard.empty()) {
        const auto slash = s.shard.find('/');
        // Without a slash both halves are empty, which Number refuses, so one check below covers
        // every malformed shard.
        const auto i = Number(slash == std::string::npos ? "" : s.shard.substr(0, slash));
        const auto n = Number(slash == std::string::npos ? "" : s.shard.substr(slash + 1));
        if (!i || !n || *i < 1 || *i > *n)
            return Fail("--shard '" + s.shard + "': expected i/n with 1 <= i <= n"), kBadInput;
        // With no more shards than seeds, each slice below holds at least one seed.
        if (*n > seedCount)
            return Fail(fmt::format("--shard '{}': {} shards of {} seeds leave one empty", s.shard,
                                    *n, seedCount)),
                   kBadInput;
        // Neighbouring slices share the same rounded boundary, so they meet without gap or
        // overlap. Seeds 1 to 10 in 3 shards give 1..3, 4..6 and 7..10.
        sliceFrom = seedFrom + (*i - 1) * seedCount / *n;
        sliceTo = seedFrom + *i * seedCount / *n - 1;
    }
    run.firstSeed = sliceFrom;
    run.lastSeed = sliceTo;

    std::vector<ps::MatchSpec> specs;
    // k counts through the matches of the whole run, not of the shard, so shards started with the
    // same settings cut up the same list. With perSeed 10, 2 policies and seeds from 1, k = 13 is
    // seed 2 with `within` = 3, which picks the second level and the second policy.
    for (std::uint64_t k = 0; k < total; ++k) {
        const std::uint64_t seed = seedFrom + k / perSeed;
        if (seed < sliceFrom || seed > sliceTo) continue;
        const std::uint64_t within = k % perSeed;
        specs.push_back({run.levels[within / plans.size()], seed, plans[within % plans.size()]});
    }
    // A small --matches can stop short of the slice's end, so the report names the last seed that
    // is really played. With no matches in the slice the planned end stays.
    if (!specs.empty()) run.lastSeed = std::min(sliceTo, specs.back().seed);

    // There is no use for more threads than matches, but one is kept even when the list is empty.
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(s.threads, std::max<std::size_t>(1, specs.size())));
    std::fprintf(
        stderr, "pantry-sim: %zu matches (seeds %llu..%llu, levels %d..%d, %zu %s) on %u threads\n",
        specs.size(), static_cast<unsigned long long>(run.firstSeed),
        static_cast<unsigned long long>(run.lastSeed), run.levels.front(), run.levels.back(),
        plans.size(), plans.size() == 1 ? "policy" : "policies", threads);
    // Sized before the workers start: each writes only the element of the index it drew, so the
    // results need no lock and keep the order of `specs` whichever match ends first.
    run.matches.resize(specs.size());
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::mutex failure;
    std::string failureText;
    Progress progress(specs.size());
    // One clip bank is shared by all the matches instead of each getting its own.
    const auto clips = std::make_shared<ps::ClipBank>();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // next++ gives every index to exactly one worker. Once `failed` is set, a worker ends
            // the match it is in and draws no further one.
            for (std::size_t k; !failed && (k = next++) < specs.size();) {
                // An exception that left the thread's function would end the whole program through
                // std::terminate, so it is turned into a message here.
                try {
                    run.matches[k] = ps::PlaySimMatch(texts, specs[k], clips);
                } catch (const std::exception& e) {
                    // Two matches can fail at about the same time. The lock keeps their texts from
                    // mixing, and the later one is kept.
                    std::lock_guard lock(failure);
                    failureText =
                        fmt::format("level {} seed {} policy {}: {}", specs[k].level, specs[k].seed,
                                    ps::AutoplayPlanName(specs[k].plan), e.what());
                    failed = true;
                }
                // Counts failed matches too, after the result has been stored.
                ++done;
            }
        });
    }
    // Looks in four times a second, and leaves early on a failure so that the joins below come
    // next.
    while (done < specs.size() && !failed) {
        progress.Show(done, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The workers use this function's locals by reference, so they must all have ended before it
    // returns. The joins also make the results and failureText ready to read without the lock.
    for (std::thread& w : workers)
        w.join();
    progress.Show(done, true);
    // After a failed match no report is written, since some of its results would be missing.
    if (failed) return Fail("a match failed: " + failureText), kMatchFailed;

    const double seconds = progress.Seconds();
    std::size_t unfinished = 0;
    // Unfinished matches do not fail the run; they stay in the report and are counted in the
    // closing line.
    for (const ps::MatchOutcome& m : run.matches)
        unfinished += m.end == ps::MatchEnd::Unfinished ? 1 : 0;
    if (!ps::WriteReport(run, s.out, error)) return Fail(error), kWriteFailed;
    std::fprintf(stderr,
                 "pantry-sim: %zu matches in %.1f s on %u threads (%.1f matches/s); %zu "
                 "unfinished; report in %s/report.json and %s/report.html\n",
                 specs.size(), seconds, threads, seconds > 0 ? specs.size() / seconds : 0.0,
                 unfinished, s.out.c_str(), s.out.c_str());
    return kOk;
}

// Reads all the reports first and stops at the first that cannot be read, so nothing is written
// unless every shard loads and MergeRuns accepts them together.
int Merge(const std::vector<std::string>& files, const std::string& out) {
    std::vector<ps::SimRun> shards;
    for (const std::string& file : files) {
        ps::SimRun shard;
        std::string error;
        if (!ps::ReadReport(file, shard, error)) return Fail(error), kBadInput;
        shards.push_back(std::move(shard));
    }
    ps::SimRun merged;
    std::string error;
    if (!ps::MergeRuns(std::move(shards), merged, error)) return Fail("merge: " + error), kBadInput;
    if (!ps::WriteReport(merged, out, error)) return Fail(error), kWriteFailed;
    std::fprintf(stderr, "pantry-sim: merged %zu reports, %zu matches, into %s/report.json\n",
                 files.size(), merged.matches.size(), out.c_str());
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"pantry-sim: plays many headless matches and reports the game's balance."};
    Settings s;
    // Taken as text so that Number does the checking and the messages match those of the other
    // options.
    std::string threads;
    std::string matches;
    app.add_option("--matches", matches,
                   "Matches to play (default: every seed of --seeds at every level and policy)");
    app.add_option("--levels", s.levels, "Levels A..B or one level N (default: every level)");
    app.add_option("--seeds", s.seeds,
                   "Seeds A..B, or a first seed A that --matches runs on from (default 1)");
    app.add_option("--policies", s.policies,
                   "Comma-separated: mirror, idle, greedy, towers-only, units-only, "
                   "without:CARD (default mirror)");
    app.add_option("--threads", threads, "Worker threads (default: every core)");
    app.add_option("--shard", s.shard, "Play the i-th of n slices of the seed range: i/n");
    app.add_option("-o,--out", s.out, "The report's folder (default report)");
    app.add_option("--content", s.contentDir, "The content folder (default: the build's)");
    std::vector<std::string> files;
    // The subcommand has an --out of its own, separate from the one in Settings.
    std::string mergeOut = "report";
    CLI::App* merge = app.add_subcommand("merge", "Join shards' report.json files into one report");
    merge->add_option("files", files, "The shards' report.json files")->required();
    merge->add_option("-o,--out", mergeOut, "The merged report's folder (default report)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The library also throws for --help, where exit() prints the text and returns 0. Real
        // mistakes on the command line all become kBadInput.
        return app.exit(e) == 0 ? kOk : kBadInput;
    }
    // A match's warnings would bury the progress; errors still show.
    ps::Log::SetMinimumLevel(ps::LogLevel::Error);
    // True when the merge subcommand was given. This comes before the checks below, so --matches
    // and --threads are not looked at when merging.
    if (*merge) return Merge(files, mergeOut);
    if (!matches.empty()) {
        s.matches = Number(matches);
        if (!s.matches)
            return Fail("--matches '" + matches + "': expected a whole number"), kBadInput;
    }
    if (!threads.empty()) {
        const auto n = Number(threads);
        // The upper limit also makes the narrowing cast below lossless. Play lowers the count
        // further if there are fewer matches.
        if (!n || *n < 1 || *n > 1024)
            return Fail("--threads '" + threads + "': expected 1 to 1024"), kBadInput;
        s.threads = static_cast<unsigned>(*n);
    }
    return Play(s);
}
