#pragma once

#include "ui/toolkit/notify.h"

namespace korvane::ui {

// The eased wheel scrolling of the lists. Each notch adds speed in its
// direction (more when it reverses the motion, which brakes); a timer then
// spends the speed in steps that start fast and slow down. A positive
// speed scrolls up (towards the start), a negative one down.
class SmoothWheel {
public:
    static constexpr int kMaxSpeed = 100;

    // A wheel notch: SB_LINEUP or SB_LINEDOWN (any other code keeps the
    // speed and restarts the steps).
    void Notch(toolkit::WParam direction);
    bool HasSteps() const { return remaining_ > 0; }
    // Takes one step and returns by how much the scroll position moves back
    // (positive: up). Call only while HasSteps().
    int TakeStep();
    void Stop();

    int Speed() const { return speed_; }
    int RemainingSteps() const { return remaining_; }
    int TotalSteps() const { return total_; }

    // 2x^2 up to the middle, then 1 - 2(1 - x)^2.
    static double Ease(double x);

private:
    // What the animation moves at its current step (0 when it has ended).
    int Contribution() const;

    int speed_ = 0;
    int remaining_ = 0;
    int total_ = 0;
};

}  // namespace korvane::ui
