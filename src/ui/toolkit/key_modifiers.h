#pragma once

namespace korvane::toolkit {

// The modifier keys held down while the event being handled happened.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
};
KeyModifiers CurrentKeyModifiers();

}  // namespace korvane::toolkit
