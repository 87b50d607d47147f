// Time-scale claims: everything that wants game time slowed, sped up or frozen (a pause, a speed
// control, a tutorial, a match's end) holds its own claim instead of setting the scale outright,
// so one holder letting go never undoes another's freeze. The scale is the product of the held
// claims; a claim of 0 freezes. A scene owns one set, so its claims end with it.
#pragma once

#include <cstddef>
#include <vector>

namespace ps {

class TimeScaleClaim;

class TimeScaleClaims {
public:
    TimeScaleClaims() = default;
    TimeScaleClaims(const TimeScaleClaims&) = delete;
    TimeScaleClaims& operator=(const TimeScaleClaims&) = delete;
    // Lets go of every claim still held here; their holders read as released.
    ~TimeScaleClaims();

    // The product of the held claims; 1 with none.
    float Scale() const { return _scale; }
    std::size_t Count() const { return _held.size(); }
    void ReleaseAll();

private:
    friend class TimeScaleClaim;
    void Add(TimeScaleClaim* claim);
    void Remove(TimeScaleClaim* claim);
    void Recompute();

    std::vector<TimeScaleClaim*> _held;  // in order of holding
    float _scale = 1.0f;
};

// One holder's factor. Not copyable: a copied component starts without a claim. Destroying the
// holder releases it.
class TimeScaleClaim {
public:
    TimeScaleClaim() = default;
    TimeScaleClaim(const TimeScaleClaim&) = delete;
    TimeScaleClaim& operator=(const TimeScaleClaim&) = delete;
    ~TimeScaleClaim() { Release(); }

    // Holds `scale` in `claims` (moving there from another set if need be). The scale is
    // clamped to 0..kMaxScale; NaN counts as 0, so no claim can run the clock backwards or
    // make the product undefined.
    void Hold(TimeScaleClaims& claims, float scale);
    void Release();
    bool IsHeld() const { return _claims != nullptr; }
    // The factor held; 1 when released.
    float Value() const { return _claims ? _value : 1.0f; }

    static constexpr float kMaxScale = 100.0f;

private:
    friend class TimeScaleClaims;
    TimeScaleClaims* _claims = nullptr;
    float _value = 1.0f;
};

}  // namespace ps
