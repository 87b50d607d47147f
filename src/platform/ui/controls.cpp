/*
 * Runs button taps and keeps slider values in range; range and fraction changes go through
 * SetValue, which stores before notifying.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

namespace ps {

bool Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

float Slider::Clamp(float value) const {
    // The ends may be reversed, but std::clamp needs lo <= hi.
    const float lo = std::min(_minValue, _maxValue);
    const float hi = std::max(_minValue, _maxValue);
    float v = std::clamp(value, lo, hi);
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float value) {
    const float v = Clamp(value);
    // An unchanged value stops here, so a listener setting it again does not recurse.
    if (v == _value) return;
    _value = v;
    onValueChanged.Invoke(v);
}

void Slider::SetRange(float minValue, float maxValue) {
    _minValue = minValue;
    _maxValue = maxValue;
    SetValue(_value);
}

float Slider::NormalizedValue() const {
    if (_maxValue == _minValue) return 0.0f;
    // Reversed ends work too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace ps
