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

inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_DEVICECHANGE = 0x0219;
// The first number free for a program's own messages.
inline constexpr MessageId WM_USER = 0x0400;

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
