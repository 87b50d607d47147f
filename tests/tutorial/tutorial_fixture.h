// The game's own content and scenes for a player who has not seen the tutorials yet, with the
// analytics file read back, so a test sees each step reported.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "platform/services/services.h"
#include "support/game_fixture.h"

namespace ps::test {

struct TutorialFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ContentLoadResult loaded = LoadContent(DefaultContentDir());
        ASSERT_TRUE(loaded.content) << loaded.faults.size() << " content faults";
        content = std::move(loaded.content);
        store->SetInt("GameplayTutorial", 0);
        store->SetInt("MenuTutorial", 0);
        Services::Of(Game())->Analytics().Activate({});
    }
    // How often each step of "tutor_<name>" was reported.
    std::map<int, int> Reported(const std::string& name) {
        std::map<int, int> steps;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_discarded() && e.value("event", "") == "tutor_" + name)
                ++steps[std::stoi(e["params"]["step"].get<std::string>())];
        }
        return steps;
    }
    static std::map<int, int> EachOnce(int from, int to) {
        std::map<int, int> m;
        for (int s = from; s <= to; ++s)
            m[s] = 1;
        return m;
    }
    bool Press(const char* name) {
        auto* button = Get<Button>(name);
        return button && button->Press();
    }
};

}  // namespace ps::test
