#include "match/floating_text.h"

#include "match/dynamic_screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/random/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

void FloatingText::Awake() {
    _rect = GetComponent<RectTransform>();
}

void FloatingText::Show(const std::string& message, const glm::vec4& color) {
    Text* label = _text.Get();
    RectTransform* rect = _rect.Get();
    if (!label || !rect) return;
    label->SetText(message);
    label->SetColor(color);

    Random fallback(0);
    Random& random = DynamicScreen::Instance ? DynamicScreen::Instance->CosmeticRandom() : fallback;
    const float drift = random.Range(-kMaxDrift, kMaxDrift);
    const glm::vec2 end = rect->AnchoredPosition() + glm::vec2(drift, _moveY);
    TweenSystem& tweens = Tweens(GetEngine());
    auto move = tweens.To<glm::vec2>(
        rect, [rect] { return rect->AnchoredPosition(); },
        [rect](const glm::vec2& p) { rect->SetAnchoredPosition(p); }, end, _duration);
    move->SetEase(Ease::OutCubic);
    auto fade = tweens.To<float>(
        label, [label] { return label->Alpha(); }, [label](const float& a) { label->SetAlpha(a); },
        0.0f, _fadeTime);
    fade->SetEase(Ease::InQuad);

    GameObject* self = GetGameObject();
    SequencePtr life = tweens.NewSequence(self);
    // Both start together; the fade waits until the last _fadeTime seconds.
    life->Insert(0.0f, move).Insert(_duration - _fadeTime, fade).AppendCallback([self] {
        Destroy(self);
    });
}

}  // namespace ps
