#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/geometry.h"
#include "ui/toolkit/messages.h"

namespace korvane::toolkit {

class CControlUI;

// A notification from a control to its window: "click", "selectchanged",
// "itemselect", "timer", ... The type names are the window code's contract.
struct TNotifyUI {
    std::string sType;
    CControlUI* pSender = nullptr;
    WParam wParam = 0;
    LParam lParam = 0;
    Point ptMouse;
    std::uint64_t dwTimestamp = 0;  // milliseconds
};

// The window's notification sink.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees every window message before the toolkit handles it; setting handled
// stops it there.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LResult MessageHandler(MessageId message, WParam wParam, LParam lParam,
                                   bool& handled) = 0;
};

// Handlers attached to one control. Each sees the control's notifications
// before the window's sink; one that returns true has handled it, and the
// sink does not see it.
class NotifySource {
public:
    using Handler = std::function<bool(TNotifyUI&)>;
    NotifySource& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    // Runs every handler; true when one of them handled the notification.
    bool operator()(TNotifyUI& msg) const {
        bool handled = false;
        // A copy, so that a handler may attach or clear handlers.
        const std::vector<Handler> handlers = handlers_;
        for (const Handler& handler : handlers) handled = handler(msg) || handled;
        return handled;
    }

private:
    std::vector<Handler> handlers_;
};

// Events the toolkit delivers to a control.
enum class EventType {
    MouseMove,
    MouseLeave,
    MouseEnter,
    MouseHover,
    ButtonDown,
    ButtonUp,
    RightButtonDown,
    DoubleClick,
    ScrollWheel,
    KeyDown,
    SetFocus,
    KillFocus,
    Timer,
    ContextMenu,
};

// How far a wheel or touchpad moved, as a ScrollWheel event carries it.
// Positive values scroll up (towards the start) and to the left.
struct WheelDelta {
    // Whole notches of a wheel (120 eighths of a degree each); the toolkit
    // keeps the fractions of a fine-grained wheel until they make a notch.
    Point notches;
    // Pixels, from touchpads and the other devices that report them.
    Point pixels;
};

struct TEventUI {
    EventType Type = EventType::MouseMove;
    CControlUI* pSender = nullptr;
    std::uint64_t dwTimestamp = 0;
    Point ptMouse;
    // KeyDown: the key code (VK_...); Timer: the timer's id.
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint16_t wKeyState = 0;
    WheelDelta wheel;
};

// The directions of one wheel notch.
inline constexpr WParam SB_LINEUP = 0;
inline constexpr WParam SB_LINEDOWN = 1;

}  // namespace korvane::toolkit
