/*
 * Writes a run to a text file as it happens, reads such a file back with strict checks, and plays
 * it into a new run while comparing state hashes. The recorder writes the start when it opens,
 * then its input observer and runner hooks append lines tagged with ticks, and closing adds the
 * end line without which the loader refuses the file. The loader sorts the records into two lists,
 * inputs and hashes, both in tick order. The player walks each list with an index that only moves
 * forward, pushing inputs from the input system's feed and comparing hashes in the runner's hook.
 */
#include "main/replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

#include "content/content.h"
#include "harness/match_recorder.h"
#include "main/game_runner.h"
#include "platform/core/engine.h"
#include "platform/trace/state_hash.h"

namespace ps {

namespace {

// The recorder writes both values as the first line and the loader refuses a file where either
// differs, so a change to the line format needs a new version to keep older files from being
// misread.
constexpr const char* kMagic = "pantry-siege-replay";
constexpr int kVersion = 1;

// Hexadecimal floats read back bit for bit.
std::string Float(float v) {
    return fmt::format("{:a}", v);
}

// Takes the whole text or nothing: "0x1p-1" gives 0.5, while "0.5x" fails because strtof stops
// before the end. The test v != v is true only for NaN, which is refused too.
std::optional<float> ParseFloat(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || v != v) return std::nullopt;
    return v;
}

// Signs are refused up front because strtoull accepts them and would turn "-1" into the largest
// 64-bit value.
std::optional<std::uint64_t> ParseU64(const std::string& text, int base = 10) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure here.
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    if (errno || end != text.c_str() + text.size()) return std::nullopt;
    return static_cast<std::uint64_t>(v);
}

// Gives the hash of the active scene in its parts, or nothing when no scene is active. Recorder
// and player both go through here, so the two sides hash the same thing.
std::optional<BattleStateParts> Parts(Engine& engine) {
    Scene* scene = engine.Scenes().ActiveScene();
    if (!scene) return std::nullopt;
    return BattleStateHashParts(*scene);
}

}  // namespace

// Stops at the first file that cannot be read and returns an empty result with `error` set. On
// success `error` is left alone, so a caller that tests it must pass it in empty.
ContentTexts ReadContentTexts(const std::filesystem::path& dir, std::string& error) {
    ContentTexts texts;
    for (std::string_view name : kContentFiles) {
        // Binary mode keeps the bytes as they are on disk, so the content hash does not depend on
        // line-end translation.
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) {
            error = (dir / name).string() + ": cannot be read";
            return {};
        }
        std::ostringstream text;
        // For an empty file this insertion sets the fail bit on `text`, but str() still gives an
        // empty string, so the file is stored as an empty text.
        text << in.rdbuf();
        texts.emplace(std::string(name), text.str());
    }
    return texts;
}

// Names are hashed along with the texts, so moving a text to another name counts as a change. The
// loader accepts only 16 hex digits for this value in a replay.
std::string ContentHash(const ContentTexts& texts) {
    StateHash hash;
    for (const auto& [name, text] : texts) {
        hash.Add(std::string_view(name));
        hash.Add(std::string_view(text));
    }
    return hash.Hex();
}

// ---- Recording ----

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::filesystem::path& file,
                                                     const ReplayStart& start, std::string& error) {
    auto recorder = std::unique_ptr<ReplayRecorder>(new ReplayRecorder());
    recorder->_file = file;
    // An existing file of that name is emptied at once, even if the run is never finished.
    recorder->_out.open(file, std::ios::binary | std::ios::trunc);
    if (!recorder->_out) {
        error = "--record " + file.string() + ": cannot be written";
        return nullptr;
    }
    std::ofstream& out = recorder->_out;
    // The loader needs seed, content and scene lines. An empty autoplay policy is written as "-",
    // which the loader turns back into an empty string.
    out << kMagic << ' ' << kVersion << '\n'
        << "seed " << start.seed << '\n'
        << "content " << start.content << '\n'
        << "scene " << start.scene << '\n'
        << "autoplay " << (start.autoplay.empty() ? "-" : start.autoplay) << '\n';
    // The key goes last because the loader takes the rest of the line as the key, so a key with
    // spaces inside it survives. The value is written as its stored bits, with the letter telling
    // which type they are.
    for (const Store::Entry& e : start.store)
        out << "store " << (e.isFloat ? 'f' : 'i') << ' ' << e.bits << ' ' << e.key << '\n';
    return recorder;
}

// The callbacks keep `this` and a reference to the engine, so both must outlive any call the input
// system or the runner makes to them.
void ReplayRecorder::Attach(Engine& engine, InputSystem& input, GameRunner& runner) {
    input.SetObserver([this](std::uint64_t tick, const PointerEvent& e) {
        const char* action = e.action == PointerAction::Down ? "down"
                             : e.action == PointerAction::Up ? "up"
                                                             : "move";
        _out << tick << ' ' << action << ' ' << Float(e.position.x) << ' ' << Float(e.position.y)
             << '\n';
    });
    runner.SetHooks({[this, &engine] {
                         // A tick with no active scene gets no hash line, and the player then has
                         // nothing to compare for that tick.
                         const std::optional<BattleStateParts> parts = Parts(engine);
                         if (!parts) return;
                         _out << engine.GetTime().FrameCount() << " hash "
                              << StateHash::Hex(parts->Combined());
                         // The parts follow the combined hash in the order of
                         // BattleStateParts::kNames, which is how the player later finds the name
                         // of a part that differs.
                         for (std::uint64_t v : parts->values)
                             _out << ' ' << StateHash::Hex(v);
                         _out << '\n';
                     },
                     [this, &engine](bool focused) {
                         _out << engine.GetTime().FrameCount() << " focus " << (focused ? 1 : 0)
                              << '\n';
                     }});
}

// The caller supplies the tick, which must not be lower than that of the line before, or the file
// will not load. The food must be a single word, since the loader refuses a send line with a
// second one.
void ReplayRecorder::Send(std::uint64_t tick, const std::string& food) {
    _out << tick << " send " << food << '\n';
}

bool ReplayRecorder::Close(std::uint64_t lastTick, std::string& error) {
    _out << "end " << lastTick << '\n';
    _out.close();
    // Stream errors stay set, so this one test after close() also catches a write that failed at
    // any earlier line. `lastTick` must not be below the last recorded tick, or the loader refuses
    // the end line.
    if (_out) return true;
    error = "--record " + _file.string() + ": not written whole";
    return false;
}

// ---- Reading ----

std::optional<Replay> Replay::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code form reports failure by returning false instead of throwing. A directory is
    // turned away here because opening one as a stream can succeed on some systems.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    Replay replay;
    std::string line;
    int number = 0;
    // `number` is the line being read, counted from 1. It is 0 if the file had no lines, and the
    // last line's number for the checks after the loop.
    auto fail = [&](const std::string& what) {
        error = fmt::format("{}:{}: {}", file.string(), number, what);
        return std::nullopt;
    };
    bool header = false, ended = false, seed = false, content = false, scene = false;
    std::uint64_t lastTick = 0;
    while (std::getline(in, line)) {
        ++number;
        // Nothing may follow the end line, not even a blank one.
        if (ended) return fail("a line after the end");
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!header) {
            int version = 0;
            if (first != kMagic || !(words >> version) || version != kVersion)
                return fail(fmt::format("expected '{} {}'", kMagic, kVersion));
            header = true;
            continue;
        }
        std::string rest;
        // Skips the blanks after the first word and keeps the remainder as it stands, trailing
        // characters included. A file with CRLF line ends therefore fails, as "7\r" is not a whole
        // number.
        std::getline(words >> std::ws, rest);
        if (first == "seed") {
            const auto v = ParseU64(rest);
            if (!v) return fail("seed '" + rest + "': expected a whole number");
            replay.start.seed = *v;
            seed = true;
        } else if (first == "content") {
            if (rest.size() != 16 || !ParseU64(rest, 16))
                return fail("content '" + rest + "': expected 16 hex digits");
            replay.start.content = rest;
            content = true;
        } else if (first == "scene") {
            if (rest.empty()) return fail("scene: expected a name");
            replay.start.scene = rest;
            scene = true;
        } else if (first == "autoplay") {
            replay.start.autoplay = rest == "-" ? "" : rest;
        } else if (first == "store") {
            std::istringstream parts(rest);
            std::string kind, bits, key;
            parts >> kind >> bits;
            std::getline(parts >> std::ws, key);
            char* end = nullptr;
            const long long value = std::strtoll(bits.c_str(), &end, 10);
            // Requires a known kind, bits that are a whole decimal number to their last character,
            // and a key. Entries are kept in file order.
            if ((kind != "i" && kind != "f") || bits.empty() || end != bits.c_str() + bits.size() ||
                key.empty())
                return fail("store: expected 'store i|f BITS KEY'");
            replay.start.store.push_back({key, kind == "f", value});
        } else if (first == "end") {
            const auto v = ParseU64(rest);
            if (!v || *v < lastTick) return fail("end '" + rest + "': expected the last tick");
            replay.end = *v;
            ended = true;
        } else {
            const auto tick = ParseU64(first);
            if (!tick) return fail("'" + first + "': expected a tick or a record name");
            // Equal ticks are fine, since a tick can hold several inputs and a hash. Falling ticks
            // are refused because the player never steps back in its lists.
            if (*tick < lastTick)
                return fail(fmt::format("tick {} after tick {}", *tick, lastTick));
            lastTick = *tick;
            std::istringstream parts(rest);
            std::string what;
            parts >> what;
            if (what == "hash") {
                Hash h{*tick, 0, {}};
                std::string hex;
                std::vector<std::uint64_t> values;
                while (parts >> hex) {
                    const auto v = hex.size() == 16 ? ParseU64(hex, 16) : std::nullopt;
                    if (!v) return fail("hash '" + hex + "': expected 16 hex digits");
                    values.push_back(*v);
                }
                // One combined hash plus one value for each name. This check is what lets the
                // player index kNames and the replayed values by the recorded part's position.
                if (values.size() != BattleStateParts::kNames.size() + 1)
                    return fail(fmt::format("hash: expected {} values, found {}",
                                            BattleStateParts::kNames.size() + 1, values.size()));
                h.combined = values.front();
                h.parts.assign(values.begin() + 1, values.end());
                replay.hashes.push_back(std::move(h));
                continue;
            }
            Input input{*tick, Kind::Down, {}, false, {}};
            std::string a, b;
            parts >> a >> b;
            if (what == "down" || what == "up" || what == "move") {
                const auto x = ParseFloat(a), y = ParseFloat(b);
                if (!x || !y) return fail(what + ": expected two numbers");
                input.kind = what == "down" ? Kind::Down : what == "up" ? Kind::Up : Kind::Move;
                input.point = {*x, *y};
            } else if (what == "focus" && (a == "0" || a == "1") && b.empty()) {
                input.kind = Kind::Focus;
                input.focused = a == "1";
            } else if (what == "send" && !a.empty() && b.empty()) {
                input.kind = Kind::Send;
                input.food = a;
            } else {
                return fail("'" + rest + "': expected down, up, move, focus, send or hash");
            }
            replay.inputs.push_back(std::move(input));
        }
    }
    // A file can end without any line having failed, so what must be present is checked here.
    // Autoplay and store lines may be missing, which leaves them empty.
    if (!header) return fail("empty: expected '" + std::string(kMagic) + "'");
    if (!seed || !content || !scene) return fail("the start lacks its seed, content or scene");
    if (!ended) return fail("no end line: the recording was cut short");
    return replay;
}

// ---- Playing back ----

void ReplayPlayer::BeforeFirstTick(Engine& engine) {
    // Hands over the leading focus changes of tick 0 and stops at the first other record. Call it
    // before the run starts; any left over are delivered by the feed instead.
    while (_nextInput < _replay.inputs.size() && _replay.inputs[_nextInput].tick == 0 &&
           _replay.inputs[_nextInput].kind == Replay::Kind::Focus) {
        engine.NotifyFocus(_replay.inputs[_nextInput].focused);
        ++_nextInput;
    }
}

// The callbacks hold this player, the engine and the input system by address, so all three must
// outlive the run. The sender is copied.
void ReplayPlayer::Attach(Engine& engine, InputSystem& input, GameRunner& runner, Sender sender) {
    input.SetFeed([this, &engine, &input, sender](std::uint64_t tick) {
        while (_nextInput < _replay.inputs.size() && _replay.inputs[_nextInput].tick <= tick) {
            const Replay::Input& e = _replay.inputs[_nextInput];
            // A focus change comes after its tick, in the hook below; one left behind (tick 0,
            // before the run) is handed over now.
            if (e.kind == Replay::Kind::Focus && e.tick >= tick) break;
            ++_nextInput;
            if (e.kind == Replay::Kind::Focus) {
                engine.NotifyFocus(e.focused);
                continue;
            }
            // An input whose tick has already passed is dropped, not played late: a press recorded
            // for tick 3 is skipped if the feed is first called with tick 5.
            if (e.tick != tick) continue;
            switch (e.kind) {
                case Replay::Kind::Down:
                    input.Push({PointerAction::Down, e.point});
                    break;
                case Replay::Kind::Up:
                    input.Push({PointerAction::Up, e.point});
                    break;
                case Replay::Kind::Move:
                    input.Push({PointerAction::Move, e.point});
                    break;
                case Replay::Kind::Send:
                    if (sender) sender(e.food);
                    break;
                // Focus records were dealt with before the switch.
                case Replay::Kind::Focus:
                    break;
            }
        }
    });
    runner.SetHooks(
        {[this, &engine] {
             const std::uint64_t tick = engine.GetTime().FrameCount();
             // A focus change came between this tick and the next.
             while (_nextInput < _replay.inputs.size() && _replay.inputs[_nextInput].tick <= tick &&
                    _replay.inputs[_nextInput].kind == Replay::Kind::Focus) {
                 engine.NotifyFocus(_replay.inputs[_nextInput].focused);
                 ++_nextInput;
             }
             // Passes over hashes of ticks that went by without a comparison. If none is recorded
             // for this very tick, the hook returns and the tick is not counted as checked.
             while (_nextHash < _replay.hashes.size() && _replay.hashes[_nextHash].tick < tick)
                 ++_nextHash;
             if (_nextHash >= _replay.hashes.size() || _replay.hashes[_nextHash].tick != tick)
                 return;
             const Replay::Hash& want = _replay.hashes[_nextHash++];
             const std::optional<BattleStateParts> got = Parts(engine);
             // Counted before comparing, so the tick that differs is included.
             ++_checked;
             if (got && got->Combined() == want.combined) return;
             std::string parts;
             // Collects the names of the differing parts. With no scene in the replayed run the
             // loop does not start, and the message says "no scene" instead.
             for (std::size_t i = 0; got && i < want.parts.size(); ++i) {
                 if (got->values[i] == want.parts[i]) continue;
                 parts += (parts.empty() ? "" : ", ") + std::string(BattleStateParts::kNames[i]);
             }
             _difference =
                 fmt::format("{}: tick {} differs: {} (recorded {}, replayed {})", _source, tick,
                             got ? parts : std::string("no scene"), StateHash::Hex(want.combined),
                             got ? StateHash::Hex(got->Combined()) : std::string("none"));
             engine.Quit();
         },
         {}});
}

}  // namespace ps
