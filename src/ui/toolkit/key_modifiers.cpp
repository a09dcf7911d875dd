#include "ui/toolkit/key_modifiers.h"

#include <QGuiApplication>

namespace korvane::toolkit {

// Qt keeps the modifiers of the input event it is delivering.
KeyModifiers CurrentKeyModifiers() {
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    return {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier)};
}

}  // namespace korvane::toolkit
