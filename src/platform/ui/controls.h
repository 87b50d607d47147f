// Interactive UI elements. A Button holds a replaceable list of tap actions; a Slider holds a
// value in a range and reports changes. Input (platform/input) presses them; code may too.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace ps {

class Button : public Component {
    PS_COMPONENT(Button)

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
    }

    bool interactable = true;

    // The tap actions, run in the order they were added. Not copied with the object: whoever
    // makes a copy binds its actions.
    Event<> onClick;

    EventHandle AddListener(std::function<void()> action) { return onClick.Add(std::move(action)); }
    template <class T>
    void AddListener(T* target, void (T::*method)()) {
        onClick.Add(target, method);
    }
    void RemoveAllListeners() { onClick.Clear(); }
    // Runs the tap actions, as a tap does: only when interactable, active and enabled.
    // Returns whether it ran them.
    bool Press();
    // Runs the tap actions regardless of state.
    void Invoke() { onClick.Invoke(); }
};

class Slider : public Component {
    PS_COMPONENT(Slider)

    template <class V>
    void Fields(V& v) {
        v("minValue", _minValue);
        v("maxValue", _maxValue);
        v("value", _value);
        v("wholeNumbers", _wholeNumbers);
        v("interactable", interactable);
    }

    bool interactable = true;
    // Raised with the new value whenever SetValue changes it.
    Event<float> onValueChanged;

    float Value() const { return _value; }
    // Clamped to the range (and rounded with whole numbers); raises onValueChanged if it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { _value = Clamp(value); }
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // Re-clamps the value into the new range (notifying if that moves it).
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole) { _wholeNumbers = whole; }
    // 0 at the minimum, 1 at the maximum; sets the value from such a fraction.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

private:
    float Clamp(float value) const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
};

}  // namespace ps
