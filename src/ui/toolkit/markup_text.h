#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/geometry.h"
#include "ui/toolkit/paint_context.h"

class QPainter;

namespace korvane::toolkit {

class CPaintManagerUI;

// Lays out and draws the texts of controls. Plain text and markup go
// through the same layout, so that what is measured is what is drawn.
// Markup tags, in "<...>" or "{...}": b, i (italic; "i file count index"
// is a picture: frame index of count equal frames side by side), u,
// "c #AARRGGBB" colour, "f index" font, "a value" link, "x pixels" gap,
// n and p line breaks; each closes with "/name".

// The size the text needs: on one line when width is 0, else wrapped.
Size MeasureMarkup(const CPaintManagerUI& manager, std::string_view text, int font, int width,
                   bool markup);

// A piece of text (a word, or part of one) or a picture, and what it
// covers: a word from its font's ascent to its descent.
struct PlacedText {
    std::string text;
    Rect area;
    bool picture = false;
};

// Draws the text in the area with DT_ styles; returns the links.
std::vector<TextLink> PaintMarkup(QPainter& painter, const CPaintManagerUI& manager,
                                  const Rect& area, std::string_view text, Color color, int font,
                                  unsigned style, bool markup);

// Where PaintMarkup draws each piece of the text and each picture: the same
// layout, without drawing.
std::vector<PlacedText> PlaceMarkup(const CPaintManagerUI& manager, const Rect& area, std::string_view text,
                                    int font, unsigned style, bool markup);

}  // namespace korvane::toolkit
