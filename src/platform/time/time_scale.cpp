/*
 * Keeps a cached product of scale factors in step with a list of raw pointers to their holders.
 * Set and holder point at each other, so each release clears both sides, whichever side starts it.
 */
#include "platform/time/time_scale.h"

#include <algorithm>

namespace ps {

TimeScaleClaims::~TimeScaleClaims() {
    ReleaseAll();
}

void TimeScaleClaims::ReleaseAll() {
    for (TimeScaleClaim* claim : _held)
        claim->_claims = nullptr;
    _held.clear();
    Recompute();
}

void TimeScaleClaims::Add(TimeScaleClaim* claim) {
    _held.push_back(claim);
    Recompute();
}

void TimeScaleClaims::Remove(TimeScaleClaim* claim) {
    std::erase(_held, claim);
    Recompute();
}

void TimeScaleClaims::Recompute() {
    // A factor of 0 cannot be divided back out, so the product is rebuilt from 1: 0.5 and 0 give
    // 0, and dropping the 0 gives 0.5 again.
    float scale = 1.0f;
    for (const TimeScaleClaim* claim : _held)
        scale *= claim->_value;
    _scale = scale;
}

void TimeScaleClaim::Hold(TimeScaleClaims& claims, float scale) {
    // Written so that NaN fails the comparison and lands on 0.
    _value = scale > 0.0f ? std::min(scale, kMaxScale) : 0.0f;
    // Adding the claim again would count its factor twice.
    if (_claims == &claims) {
        claims.Recompute();
        return;
    }
    Release();
    _claims = &claims;
    claims.Add(this);
}

void TimeScaleClaim::Release() {
    if (!_claims) return;
    TimeScaleClaims* claims = _claims;
    _claims = nullptr;
    claims->Remove(this);
}

}  // namespace ps
