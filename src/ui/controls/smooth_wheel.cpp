/*
 * Turns wheel notches into a scroll that eases to a stop: Notch sets a speed and a step count, and
 * each TakeStep counts down and returns the eased share of the speed for that step.
 */
#include "ui/controls/smooth_wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvane::ui {

double SmoothWheel::Ease(double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); }

int SmoothWheel::Contribution() const {
    if (remaining_ <= 0 || total_ <= 0) return 0;
    // Cut toward zero, as the motion never overshoots.
    return static_cast<int>(Ease(static_cast<double>(remaining_) / total_) * speed_);
}

void SmoothWheel::Notch(toolkit::WParam direction) {
    const int current = Contribution();
    if (direction == toolkit::SB_LINEUP) {
        speed_ = current + (speed_ < 0 ? 16 : 10);
    } else if (direction == toolkit::SB_LINEDOWN) {
        speed_ = current - (speed_ > 0 ? 16 : 10);
    }
    speed_ = std::clamp(speed_, -kMaxSpeed, kMaxSpeed);
    // Example: a speed of 10 gives 3 * 4 = 12 steps, and the first TakeStep yields 9.
    total_ = remaining_ = static_cast<int>(std::sqrt(std::abs(speed_))) * 4;
}

int SmoothWheel::TakeStep() {
    --remaining_;
    return Contribution();
}

void SmoothWheel::Stop() {
    speed_ = 0;
    remaining_ = 0;
}

}  // namespace korvane::ui
