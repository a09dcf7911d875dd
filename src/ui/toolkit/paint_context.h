#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

class CPaintManagerUI;

// Text styles, combined with "|" (the values of the drawing flags the
// window code was written with).
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// A link of a markup text as it was last drawn: where it is and what its
// tag said ("<a value>").
struct TextLink {
    Rect area;
    std::string value;
};

// What a control may draw with. Only the toolkit makes these, while a window
// paints (or renders into a picture).
class PaintContext {
public:
    struct Impl;
    explicit PaintContext(Impl& impl) : impl_(impl) {}

    CPaintManagerUI& Manager() const;

    void FillRect(const Rect& area, Color color);
    void FillRoundRect(const Rect& area, int radiusX, int radiusY, Color color);
    void DrawBorder(const Rect& area, int width, Color color, int radiusX = 0, int radiusY = 0);
    void DrawLine(Point from, Point to, int width, Color color);
    // The keyboard focus ring just inside the area: two pixels of the colour
    // around a one-pixel white line, which shows on dark and light faces.
    void DrawFocusRing(const Rect& area, Color color);
    // Draws an image descriptor (see ImageDescriptor) inside the control's
    // rectangle; false when the image is not in the skin.
    bool DrawImage(const Rect& controlArea, std::string_view descriptor);
    // Plain text with a font of the window (-1 = the default font).
    void DrawText(const Rect& area, std::string_view text, Color color, int font, unsigned style);
    // Markup text (<b>, <i>, <u>, <c #color>, <f font>, <a value>, <x pixels>,
    // <i image count index>, <n>; "{...}" works as "<...>"). Returns the links.
    std::vector<TextLink> DrawMarkupText(const Rect& area, std::string_view text, Color color,
                                         int font, unsigned style);

    // Drawing outside the rectangle is cut off until the matching PopClip.
    void PushClip(const Rect& area);
    void PopClip();

    Impl& Internals() const { return impl_; }

private:
    Impl& impl_;
};

}  // namespace korvane::toolkit
