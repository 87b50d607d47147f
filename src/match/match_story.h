// MatchStory: what the result screen tells of a match: both castles' health over its course and
// the damage each card dealt, from the hits themselves. MatchStoryShower fills a result card
// with it: how the match ended, a small line chart of the castles' health and the cards that did
// the most damage on each side. Only read for the screen, so the match plays the same without it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "match/health.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/ui/graphic.h"

namespace ps {

class MatchStory final : public Singleton<MatchStory> {
    PS_COMPONENT(MatchStory)

    template <class V>
    void Fields(V& v) {
        v("_player", _player);
        v("_enemy", _enemy);
        v("_sampleSeconds", _sampleSeconds);
    }

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // An accepted hit on `target` that took `dealt` health, by the card named `by` (may be empty).
    void RecordHit(const HealthBase& target, std::string_view by, float dealt);

    // Each castle's health as a fraction of its start, from the match's start, one sample every
    // `_sampleSeconds` of play and one at its end: (player, opponent).
    const std::vector<glm::vec2>& Samples() const { return _samples; }
    // The damage each card dealt, most first: the player's cards hitting the opponent's side, or
    // the opponent's cards hitting the player's.
    std::vector<std::pair<std::string, float>> DamageBy(bool playerCards) const;

    Ref<PlayerHealth> _player;
    Ref<EnemyHealth> _enemy;
    float _sampleSeconds = 1.0f;

private:
    void Sample();
    void OnGameEnd();

    std::vector<glm::vec2> _samples;
    std::vector<std::pair<std::string, float>> _playerDamage, _enemyDamage;
    float _sinceSample = 0.0f;
    bool _started = false;
    bool _ended = false;
    bool _subscribed = false;
};

// Fills a result card when it shows: the reason, the chart's two lines of dots, and the damage
// lists (top cards, one a line).
class MatchStoryShower final : public Component {
    PS_COMPONENT(MatchStoryShower)

    template <class V>
    void Fields(V& v) {
        v("_won", _won);
        v("_reason", _reason);
        v("_chart", _chart);
        v("_playerDamage", _playerDamage);
        v("_enemyDamage", _enemyDamage);
        v("_cardsListed", _cardsListed);
        v("_dotSize", _dotSize);
        v("_dotPitch", _dotPitch);
    }

    void OnEnable() override;

    bool _won = false;
    Ref<Text> _reason;
    Ref<GameObject> _chart;  // the dots go in here, across its rect
    Ref<Text> _playerDamage;
    Ref<Text> _enemyDamage;
    int _cardsListed = 4;
    float _dotSize = 12.0f;
    float _dotPitch = 8.0f;

    // How a match ended, in the player's words.
    static std::string Reason(bool won, float playerHealth, float enemyHealth);
    // "Axe 120" a line, most first, at most `count` lines; "—" for none.
    static std::string DamageList(const std::vector<std::pair<std::string, float>>& damage,
                                  int count);

private:
    void DrawChart(const std::vector<glm::vec2>& samples);
    bool _drawn = false;
};

}  // namespace ps
