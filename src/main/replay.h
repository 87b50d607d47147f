// Replays: `--record FILE` writes what a run needs to play again (the seed, the content's hash,
// the first scene, the autoplay policy and the store as it stood) and then every input in the
// tick it was handled (pointer presses, moves and releases in canvas units, focus changes, a
// script's sends) with the state hash of every tick in its parts. `--replay FILE` plays that
// back headless on a store made from the file, checks every tick's hash and names the first
// tick that differs and which parts of the hash differ.
//
// The file is text, one record a line, floats in hexadecimal so they read back exactly:
//   pantry-siege-replay 1
//   seed 7 | content HEX | scene NAME | autoplay POLICY (or -) | store i|f BITS KEY
//   TICK down|up|move X Y | TICK focus 0|1 | TICK send FOOD
//   TICK hash COMBINED PART... (BattleStateParts::kNames order)
//   end TICK
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/content_texts.h"
#include "platform/input/input_system.h"
#include "platform/store/store.h"

namespace ps {

class Engine;
class GameRunner;

struct ReplayStart {
    std::uint64_t seed = 0;
    std::string content;
    std::string scene;
    std::string autoplay;  // empty: a person played
    std::vector<Store::Entry> store;
};

class ReplayRecorder {
public:
    // Opens `file` and writes the start; null with `error` naming the file.
    static std::unique_ptr<ReplayRecorder> Open(const std::filesystem::path& file,
                                                const ReplayStart& start, std::string& error);
    // Records the inputs and the hashes of the run from here on.
    void Attach(Engine& engine, InputSystem& input, GameRunner& runner);
    void Send(std::uint64_t tick, const std::string& food);
    // Writes the end; false with `error` when any line was not written.
    bool Close(std::uint64_t lastTick, std::string& error);

private:
    std::filesystem::path _file;
    std::ofstream _out;
};

struct Replay {
    enum class Kind { Down, Up, Move, Focus, Send };
    struct Input {
        std::uint64_t tick = 0;
        Kind kind = Kind::Down;
        glm::vec2 point{0.0f};
        bool focused = false;
        std::string food;
    };
    struct Hash {
        std::uint64_t tick = 0;
        std::uint64_t combined = 0;
        std::vector<std::uint64_t> parts;
    };
    ReplayStart start;
    std::vector<Input> inputs;  // in tick order
    std::vector<Hash> hashes;   // in tick order
    std::uint64_t end = 0;

    // Null with `error` as "FILE:LINE: what is wrong" for anything but a whole, sound file.
    static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
};

// Plays a replay's inputs into the run and checks its hashes.
class ReplayPlayer {
public:
    ReplayPlayer(Replay replay, std::string source)
        : _replay(std::move(replay)), _source(std::move(source)) {}
    using Sender = std::function<bool(const std::string&)>;
    void Attach(Engine& engine, InputSystem& input, GameRunner& runner, Sender sender);
    // The focus changes recorded before the first tick.
    void BeforeFirstTick(Engine& engine);
    // After the run: empty when every hash matched, else the first difference.
    const std::string& Difference() const { return _difference; }
    std::size_t Checked() const { return _checked; }

private:
    Replay _replay;
    std::string _source;
    std::size_t _nextInput = 0, _nextHash = 0, _checked = 0;
    std::string _difference;
};

}  // namespace ps
