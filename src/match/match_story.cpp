#include "match/match_story.h"

#include <algorithm>
#include <cmath>

#include "content/palette.h"
#include "match/game_loop_manager.h"
#include "match/number_text.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace {

float Fraction(const HealthBase* health) {
    if (!health || health->StartHealth() <= 0.0f) return 0.0f;
    return std::clamp(health->Health() / health->StartHealth(), 0.0f, 1.0f);
}

void Add(std::vector<std::pair<std::string, float>>& list, std::string_view by, float dealt) {
    for (auto& [name, total] : list) {
        if (name == by) {
            total += dealt;
            return;
        }
    }
    list.emplace_back(std::string(by), dealt);
}

}  // namespace

// ---- MatchStory ----

void MatchStory::Start() {
    // A row for each card of both decks, so a card's first hit does not grow its list mid-match.
    _playerDamage.reserve(16);
    _enemyDamage.reserve(16);
    if (GameLoopManager* loop = GameLoopManager::Instance) {
        loop->OnGameEnd.Add(this, &MatchStory::OnGameEnd);
        _subscribed = true;
    }
}

void MatchStory::OnDestroy() {
    if (_subscribed && GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameEnd.Remove(this, &MatchStory::OnGameEnd);
}

void MatchStory::Update() {
    const GameLoopManager* loop = GameLoopManager::Instance;
    if (_ended || !loop || !loop->IsGameStart()) return;
    if (!_started) {
        _started = true;
        // Room for the whole match's samples now, so a sample never grows the list mid-match.
        if (_sampleSeconds > 0.0f)
            _samples.reserve(static_cast<std::size_t>(
                static_cast<float>(loop->GameDuration()) / _sampleSeconds + 3.0f));
        Sample();
        return;
    }
    _sinceSample += GetTime().DeltaTime();
    if (_sampleSeconds > 0.0f && _sinceSample + 1e-4f >= _sampleSeconds) {
        _sinceSample -= _sampleSeconds;
        Sample();
    }
}

void MatchStory::Sample() {
    _samples.emplace_back(Fraction(_player.Get()), Fraction(_enemy.Get()));
}

void MatchStory::OnGameEnd() {
    if (_ended) return;
    _ended = true;
    if (!_started) Sample();  // a match decided before it ran still starts from full
    Sample();
}

void MatchStory::RecordHit(const HealthBase& target, std::string_view by, float dealt) {
    if (dealt <= 0.0f || by.empty()) return;
    // A hit on the opponent's side was the player's card, and the other way round.
    Add(dynamic_cast<const EnemyHealth*>(&target) ? _playerDamage : _enemyDamage, by, dealt);
}

std::vector<std::pair<std::string, float>> MatchStory::DamageBy(bool playerCards) const {
    auto list = playerCards ? _playerDamage : _enemyDamage;
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

// ---- MatchStoryShower ----

std::string MatchStoryShower::Reason(bool won, float playerHealth, float enemyHealth) {
    if (won && enemyHealth <= 0.0f) return "The opponent's castle is destroyed";
    if (!won && playerHealth <= 0.0f) return "Your castle is destroyed";
    if (!won && playerHealth == enemyHealth) return "Time's up \u2014 a draw goes to the opponent";
    return "Time's up \u2014 higher castle health wins";
}

std::string MatchStoryShower::DamageList(const std::vector<std::pair<std::string, float>>& damage,
                                         int count) {
    std::string out;
    for (int i = 0; i < count && i < static_cast<int>(damage.size()); ++i) {
        if (i) out += '\n';
        out += damage[static_cast<std::size_t>(i)].first + " " +
               FormatNumber(damage[static_cast<std::size_t>(i)].second);
    }
    return out.empty() ? "\u2014" : out;
}

void MatchStoryShower::OnEnable() {
    const MatchStory* story = MatchStory::Instance;
    if (!story) return;
    if (_reason) {
        _reason->SetText(Reason(_won, story->_player ? story->_player->Health() : 0.0f,
                                story->_enemy ? story->_enemy->Health() : 0.0f));
    }
    if (_playerDamage) _playerDamage->SetText(DamageList(story->DamageBy(true), _cardsListed));
    if (_enemyDamage) _enemyDamage->SetText(DamageList(story->DamageBy(false), _cardsListed));
    if (!_drawn) DrawChart(story->Samples());
}

// Two lines of dots across the chart's rect, the samples spread over its width and read between
// them, so a short match draws as smooth a line as a long one.
void MatchStoryShower::DrawChart(const std::vector<glm::vec2>& samples) {
    GameObject* chart = _chart.Get();
    auto* rect = chart ? chart->GetComponent<RectTransform>() : nullptr;
    if (!rect || samples.empty() || _dotPitch <= 0.0f) return;
    _drawn = true;
    const glm::vec2 size = rect->SizeDelta();
    const int dots = std::max(2, static_cast<int>(size.x / _dotPitch));
    Scene& scene = *chart->GetScene();
    // The opponent's larger squares first, the player's smaller dots over them, so both lines
    // show where they run together.
    for (int side : {1, 0}) {
        const float dotSize = side == 0 ? 0.7f * _dotSize : _dotSize;
        for (int i = 0; i < dots; ++i) {
            const float along = static_cast<float>(i) / static_cast<float>(dots - 1);
            const float at = along * static_cast<float>(samples.size() - 1);
            const auto k = static_cast<std::size_t>(std::floor(at));
            const std::size_t next = std::min(k + 1, samples.size() - 1);
            const float t = at - static_cast<float>(k);
            const float value = samples[k][side] + (samples[next][side] - samples[k][side]) * t;
            GameObject* dot =
                scene.CreateObject(side == 0 ? "ChartPlayer" : "ChartEnemy", chart->GetTransform());
            auto* r = dot->AddComponent<RectTransform>();
            r->SetAnchors({0.0f, 0.0f});
            r->SetAnchoredPosition({along * size.x, value * size.y});
            r->SetSizeDelta({dotSize, dotSize});
            auto* image = dot->AddComponent<Image>();
            image->SetColor(side == 0 ? palette::kTeal : palette::kCoral);
            // Round dots for the player, square ones for the opponent: told apart without colour.
            if (side == 0) image->SetSprite("Circle");
            image->raycastTarget = false;
        }
    }
}

}  // namespace ps
