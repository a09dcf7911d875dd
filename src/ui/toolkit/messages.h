#pragma once

#include <cstdint>

namespace korvane::toolkit {

// Window messages carry the numbers the window code was written with, so
// that posted messages (1025 and up) and key handling read as they always
// have.
using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Sent by the toolkit when the window moves (lParam: the new top-left of
// the window's area on the screen, x in the low and y in the high 16 bits).
inline constexpr MessageId WM_MOVE = 0x0003;
// Sent when the window's size or state changes: wParam SIZE_..., lParam the
// client width (low 16 bits) and height (high 16 bits).
inline constexpr MessageId WM_SIZE = 0x0005;
// Sent when the window becomes active (wParam WA_ACTIVE) or stops being the
// active window (WA_INACTIVE).
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_CLOSE = 0x0010;
// Sent when the window is shown (wParam 1) or hidden (wParam 0).
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_DEVICECHANGE = 0x0219;
// Sent when the user ends moving or sizing the window by its frame.
inline constexpr MessageId WM_EXITSIZEMOVE = 0x0232;
// The first number free for a program's own messages.
inline constexpr MessageId WM_USER = 0x0400;

// WM_SIZE states.
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;

// Two 16-bit values in one message parameter, as WM_SIZE and WM_MOVE carry
// them.
inline constexpr LParam MakeLParam(int low, int high) {
    return static_cast<LParam>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) | static_cast<std::uint32_t>(low & 0xFFFF));
}
inline constexpr int LowWord(LParam value) { return static_cast<std::int16_t>(value & 0xFFFF); }
inline constexpr int HighWord(LParam value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

// WM_SYSCOMMAND commands.
inline constexpr WParam SC_MINIMIZE = 0xF020;
inline constexpr WParam SC_MAXIMIZE = 0xF030;
inline constexpr WParam SC_CLOSE = 0xF060;
inline constexpr WParam SC_RESTORE = 0xF120;

// Key codes of WM_KEYDOWN and of key events.
inline constexpr WParam VK_BACK = 0x08;
inline constexpr WParam VK_TAB = 0x09;
inline constexpr WParam VK_RETURN = 0x0D;
inline constexpr WParam VK_ESCAPE = 0x1B;
inline constexpr WParam VK_SPACE = 0x20;
inline constexpr WParam VK_PRIOR = 0x21;
inline constexpr WParam VK_NEXT = 0x22;
inline constexpr WParam VK_END = 0x23;
inline constexpr WParam VK_HOME = 0x24;
inline constexpr WParam VK_LEFT = 0x25;
inline constexpr WParam VK_UP = 0x26;
inline constexpr WParam VK_RIGHT = 0x27;
inline constexpr WParam VK_DOWN = 0x28;
inline constexpr WParam VK_DELETE = 0x2E;
inline constexpr WParam VK_F4 = 0x73;

// Modal results of the pop-up windows.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace korvane::toolkit
