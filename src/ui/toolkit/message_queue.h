#pragma once

// Toolkit-internal: how posted messages reach a window's widget.

#include <QEvent>

#include "ui/toolkit/window.h"

class QWidget;

namespace korvane::toolkit {

// A window message travelling through Qt's queue.
class MessageEvent : public QEvent {
public:
    static QEvent::Type TypeId();
    MessageEvent(MessageId message, WParam wParam, LParam lParam)
        : QEvent(TypeId()), message(message), wParam(wParam), lParam(lParam) {}
    const MessageId message;
    const WParam wParam;
    const LParam lParam;
};

// Gives a window's widget the handle that messages are posted to.
WindowHandle RegisterWindow(QWidget* widget);
// Forgets a handle: posting to it fails from now on. Posting queues under
// the same lock, so once this returns no worker posts to the widget.
void UnregisterWindow(WindowHandle handle);

}  // namespace korvane::toolkit
