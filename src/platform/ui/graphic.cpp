/*
 * Clamps fill set through the setter; direct writes to fillAmount bypass it.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

namespace ps {

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace ps
