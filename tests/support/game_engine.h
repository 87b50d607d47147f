// The game as the executable runs it, headless: an engine with every system the game installs
// (the null renderer and the null audio back end among them) and the game's scenes. Shared by
// the game's scene tests and the match benchmark, so a measured match is the game's match.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"

namespace ps {

class ClipBank;
struct Content;
class Store;

namespace test {

struct GameEngineOptions {
    Store* store = nullptr;         // the engine's store; must outlive the engine
    std::filesystem::path dataDir;  // where the services write; empty: no services
    std::uint64_t seed = 0;         // the engine's own default
};

// `content` must outlive the engine. Engines given one `clips` bank make each sound once.
std::unique_ptr<Engine> MakeGameEngine(Content& content, const GameEngineOptions& options,
                                       std::shared_ptr<ClipBank> clips = {});

}  // namespace test
}  // namespace ps
