/*
 * Lays out and draws a small markup language of styled text, pictures, gaps and line breaks inside
 * a rectangle. Parse turns the source into measured pieces under a stack of run styles,
 * SplitWideWords cuts words wider than a wrap width, and BreakLines packs the pieces into lines
 * that share a baseline. PlacePieces then aligns the lines by DT_ style flags, applies the end
 * ellipsis and hands each piece's position to a callback. PaintMarkup draws through that callback
 * and gathers each link's area, PlaceMarkup returns the placed texts and pictures, and
 * MeasureMarkup reports the laid-out size without placing anything.
 */
#include "ui/toolkit/markup_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"
#include "ui/toolkit/qt_resources.h"

namespace korvane::toolkit {
namespace {

// Style of a run of text. Parse copies the innermost style for each opening tag, so nested tags
// add to it. link is an index into the link values Parse collects, or -1 outside a link.
struct RunStyle {
    int font = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = 0;  // 0: the control's colour
    int link = -1;
};

// One unit of layout: a word (with its trailing space), a picture, a gap or
// a line break.
struct Piece {
    enum class Kind { Text, Image, Gap, Break } kind = Kind::Text;
    QString text;
    RunStyle style;
    const QImage* image = nullptr;
    // frames and frame pick one cell of a picture cut into equal columns, and width is then the
    // width of one cell.
    int frames = 1;
    int frame = 0;
    // Measure fills these, except a gap's width, which Parse sets from the tag; breaks stay at
    // zero size.
    int width = 0;
    int height = 0;
    // How far the piece reaches above and below the line's baseline.
    int ascent = 0;
    int descent = 0;
};

// A laid-out line: width includes trailing blanks, ascent and descent are the largest of its
// pieces, and height is their sum.
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int height = 0;
    int ascent = 0;
    int descent = 0;
};

// Tag flags only switch features on; a closing tag undoes them by popping the style, not here.
QFont StyledFont(const CPaintManagerUI& manager, const RunStyle& style) {
    QFont font = QtFont(manager, style.font);
    if (style.bold) font.setBold(true);
    if (style.italic) font.setItalic(true);
    if (style.underline) font.setUnderline(true);
    return font;
}

void Measure(const CPaintManagerUI& manager, Piece& piece) {
    switch (piece.kind) {
        case Piece::Kind::Text: {
            const QFontMetrics metrics(StyledFont(manager, piece.style));
            piece.width = metrics.horizontalAdvance(piece.text);
            piece.ascent = metrics.ascent();
            piece.descent = metrics.descent();
            piece.height = piece.ascent + piece.descent;
            return;
        }
        case Piece::Kind::Image:
            if (piece.image != nullptr && !piece.image->isNull()) {
                const QSize size = LogicalSize(*piece.image);
                // Example: a strip 64 wide with 4 frames gives a piece 16 wide.
                piece.width = size.width() / std::max(piece.frames, 1);
                piece.height = size.height();
                // A picture among words has its middle where the text of its
                // font has its middle, not its foot on the baseline.
                const QFontMetrics metrics(StyledFont(manager, piece.style));
                // Example: ascent 12 and descent 4 put the text's middle 4 above the baseline; a
                // picture 16 high then gets ascent 8 + 4 = 12 and descent 4, so its middle is also
                // 4 above. A missing or null image keeps zero size.
                const int textMiddle = (metrics.ascent() - metrics.descent()) / 2;
                piece.ascent = std::max(0, (piece.height + 1) / 2 + textMiddle);
                piece.descent = std::max(0, piece.height - piece.ascent);
            }
            return;
        case Piece::Kind::Gap:
        case Piece::Kind::Break:
            return;
    }
}

// Splits text into words that keep their trailing blanks (or the path
// separator they end with).
void AddWords(std::vector<Piece>& pieces, const QString& text, const RunStyle& style) {
    // Example: "a  b" gives "a  " and "b", because a blank followed by another blank does not end
    // the word; "usr/bin" gives "usr/" and "bin". A newline ends the current word and adds a Break
    // piece in the same style.
    int start = 0;
    for (int index = 0; index <= text.size(); ++index) {
        const bool end = index == text.size();
        if (!end && text[index] == '\n') {
            if (index > start) pieces.push_back({Piece::Kind::Text, text.mid(start, index - start), style});
            pieces.push_back({Piece::Kind::Break, {}, style});
            start = index + 1;
            continue;
        }
        // A line may break after blanks and, in paths, after a separator.
        const bool blank = text[index] == ' ';
        const bool separator = text[index] == '/' || text[index] == '\\';
        const bool wordEnds =
            end || ((blank || separator) && (index + 1 == text.size() || text[index + 1] != ' '));
        if (wordEnds && index >= start) {
            const int length = end ? index - start : index - start + 1;
            if (length > 0) pieces.push_back({Piece::Kind::Text, text.mid(start, length), style});
            start = index + 1;
        }
    }
}

std::vector<Piece> Parse(const CPaintManagerUI& manager, std::string_view text, int font,
                         bool markup, std::vector<std::string>& linkValues) {
    std::vector<Piece> pieces;
    // The bottom of the stack is the base style with only the font set. It is never popped, so
    // closing tags beyond the ones opened are dropped.
    std::vector<RunStyle> stack{RunStyle{font}};
    std::string plain;
    // flush turns the collected plain text into words under the current style. It runs before each
    // style change so that earlier text keeps the style it was written in.
    const auto flush = [&] {
        if (!plain.empty()) AddWords(pieces, QString::fromUtf8(plain.data(), int(plain.size())), stack.back());
        plain.clear();
    };
    for (std::size_t position = 0; position < text.size(); ++position) {
        const char character = text[position];
        const char close = character == '<' ? '>' : character == '{' ? '}' : 0;
        // Without markup, or when no closing character follows, the opening character is ordinary
        // text.
        const std::size_t end = (markup && close != 0) ? text.find(close, position + 1) : std::string_view::npos;
        if (end == std::string_view::npos) {
            plain += character;
            continue;
        }
        const std::string_view tag = text.substr(position + 1, end - position - 1);
        // The name runs to the first blank and the argument is everything after it, so "<a x y>"
        // has the argument "x y".
        const std::string_view name = tag.substr(0, tag.find(' '));
        const std::string_view argument = name.size() < tag.size() ? tag.substr(name.size() + 1) : std::string_view();
        RunStyle style = stack.back();
        bool known = true;
        bool opens = true;
        // Any closing tag pops the innermost open style, whatever its name, so "</b>" after "<c
        // ...>" ends the colour.
        if (!name.empty() && name.front() == '/') {
            opens = false;
            if (stack.size() > 1) {
                flush();
                stack.pop_back();
            }
        } else if (name == "b") {
            style.bold = true;
        } else if (name == "i" && argument.empty()) {
            style.italic = true;
        } else if (name == "u") {
            style.underline = true;
        } else if (name == "c") {
            style.color = ParseColor(argument);
        } else if (name == "f") {
            style.font = ParseInt(argument);
        } else if (name == "a") {
            // Links are numbered in order of appearance. The value is kept for the caller, and the
            // run takes the manager's link colour.
            style.link = static_cast<int>(linkValues.size());
            linkValues.emplace_back(argument);
            style.color = manager.GetDefaultLinkFontColor();
        } else if (name == "x" || name == "i" || name == "n" || name == "p") {
            flush();
            opens = false;
            Piece piece;
            piece.style = stack.back();
            if (name == "x") {
                piece.kind = Piece::Kind::Gap;
                piece.width = std::max(0, ParseInt(argument));
            } else if (name == "i") {
                // "<i file count index>"
                std::vector<std::string> words;
                // Splits the argument at blanks and skips the empty words that repeated blanks
                // leave.
                for (std::size_t from = 0; from <= argument.size();) {
                    const std::size_t space = argument.find(' ', from);
                    const std::string_view word = argument.substr(from, space - from);
                    if (!word.empty()) words.emplace_back(word);
                    if (space == std::string_view::npos) break;
                    from = space + 1;
                }
                piece.kind = Piece::Kind::Image;
                piece.image = words.empty() ? nullptr : SkinImage(manager, words[0]);
                // frames is at least 1 and frame is clamped into 0..frames-1, so the source cell
                // in PaintMarkup stays inside the strip; "<i name 4 7>" draws frame 3.
                piece.frames = words.size() > 1 ? std::max(1, ParseInt(words[1])) : 1;
                piece.frame = words.size() > 2 ? std::clamp(ParseInt(words[2]), 0, piece.frames - 1) : 0;
            } else {
                piece.kind = Piece::Kind::Break;
            }
            pieces.push_back(piece);
        } else {
            known = false;
        }
        // An unknown tag is kept as text. Only its opening character is taken and scanning resumes
        // at the next one, so tags inside it still count.
        if (!known) {
            plain += character;
            continue;
        }
        if (opens) {
            flush();
            stack.push_back(style);
        }
        // Moves to the closing character; the loop's increment then steps past it.
        position = end;
    }
    flush();
    // Measuring after parsing uses each piece's final style, including a font set by "f".
    for (Piece& piece : pieces) Measure(manager, piece);
    return pieces;
}

// Cuts every text piece wider than the width into pieces that fit, so that
// a long run without blanks wraps instead of running out of the area.
void SplitWideWords(const CPaintManagerUI& manager, std::vector<Piece>& pieces, int width) {
    std::vector<Piece> split;
    for (Piece& piece : pieces) {
        if (piece.kind != Piece::Kind::Text || piece.width <= width) {
            split.push_back(std::move(piece));
            continue;
        }
        // length starts at 1, so each part holds at least one character even when that character
        // alone is wider than the area, and the loop always advances.
        const QFontMetrics metrics(StyledFont(manager, piece.style));
        QString rest = piece.text;
        while (!rest.isEmpty()) {
            int length = 1;
            while (length < rest.size() && metrics.horizontalAdvance(rest.left(length + 1)) <= width) ++length;
            // Never between the halves of a character outside the BMP.
            if (length < rest.size() && rest[length - 1].isHighSurrogate()) ++length;
            Piece part = piece;
            part.text = rest.left(length);
            Measure(manager, part);
            split.push_back(std::move(part));
            rest = rest.mid(length);
        }
    }
    pieces = std::move(split);
}

// A break forces a new line. Otherwise a piece starts a new line only when the line already has
// width and the piece would overflow it: width 100, line at 70, piece of 40 gives 110 > 100. A
// piece alone on a line may be wider than the area, and width 0 never wraps.
std::vector<Line> BreakLines(std::vector<Piece> pieces, int width, int emptyLineHeight) {
    std::vector<Line> lines(1);
    for (Piece& piece : pieces) {
        Line* line = &lines.back();
        if (piece.kind == Piece::Kind::Break) {
            // An empty line still takes the base font's height, all of it counted as ascent.
            if (line->height == 0) line->height = emptyLineHeight, line->ascent = emptyLineHeight;
            lines.emplace_back();
            continue;
        }
        if (width > 0 && line->width > 0 && line->width + piece.width > width) {
            lines.emplace_back();
            line = &lines.back();
        }
        line->width += piece.width;
        line->ascent = std::max(line->ascent, piece.ascent);
        line->descent = std::max(line->descent, piece.descent);
        line->height = line->ascent + line->descent;
        line->pieces.push_back(std::move(piece));
    }
    // The last line gets the same height when it is empty, so even empty text measures one line
    // high.
    if (lines.back().height == 0) lines.back().height = lines.back().ascent = emptyLineHeight;
    return lines;
}

// The width a text piece takes without its trailing blanks: how far the
// words of a line really reach.
int InkWidth(const CPaintManagerUI& manager, const Line& line) {
    // Trailing blanks count when wrapping but not when aligning or measuring. Only the last piece
    // is trimmed; a picture or gap at the end counts at its full width.
    if (line.pieces.empty()) return 0;
    const Piece& last = line.pieces.back();
    if (last.kind != Piece::Kind::Text) return line.width;
    const QString trimmed = last.text.trimmed();
    const int lastWidth = QFontMetrics(StyledFont(manager, last.style)).horizontalAdvance(trimmed);
    return line.width - last.width + lastWidth;
}

std::vector<Line> Layout(const CPaintManagerUI& manager, std::string_view text, int font, int width,
                         bool markup, std::vector<std::string>& linkValues) {
    // Empty lines take the height of the base font, not of any tag's font.
    const int emptyHeight = QFontMetrics(QtFont(manager, font)).height();
    std::vector<Piece> pieces = Parse(manager, text, font, markup, linkValues);
    // Wide words are cut only when wrapping; unwrapped text keeps them whole.
    if (width > 0) SplitWideWords(manager, pieces, width);
    return BreakLines(std::move(pieces), width, emptyHeight);
}

// The lines of a text as drawn in an area with DT_ styles.
std::vector<Line> LinesIn(const CPaintManagerUI& manager, const Rect& area, std::string_view text, int font,
                          unsigned style, bool markup, std::vector<std::string>& linkValues) {
    // Wraps only with DT_WORDBREAK and without DT_SINGLELINE. Otherwise width 0 switches wrapping
    // off, and lines split only at breaks.
    const bool wrap = (style & DT_WORDBREAK) != 0 && (style & DT_SINGLELINE) == 0;
    std::vector<Line> lines = Layout(manager, text, font, wrap ? area.Width() : 0, markup, linkValues);
    if ((style & DT_SINGLELINE) != 0 && lines.size() > 1) {
        // One line: breaks become spaces.
        Line joined;
        // Break pieces are never stored in lines, so joining drops them. The widths add up, and
        // the tallest line sets height and ascent.
        for (Line& line : lines) {
            for (Piece& piece : line.pieces) joined.pieces.push_back(std::move(piece));
            joined.width += line.width;
            joined.height = std::max(joined.height, line.height);
            joined.ascent = std::max(joined.ascent, line.ascent);
        }
        lines = {std::move(joined)};
    }
    return lines;
}

// Where a piece goes: its box, its baseline, and the text shown (shortened
// by the end ellipsis).
struct Placement {
    // Refers to a piece inside the line being placed, so it is valid only during the callback.
    const Piece& piece;
    Rect box;
    int baseline;
    QString shown;
};

// Calls place(Placement) for each piece in drawing order.
template <typename Place>
void PlacePieces(const CPaintManagerUI& manager, const std::vector<Line>& lines, const Rect& area, unsigned style,
                 Place&& place) {
    int total = 0;
    for (const Line& line : lines) total += line.height;
    int y = area.top;
    if ((style & DT_VCENTER) != 0) y = area.top + (area.Height() - total) / 2;
    if ((style & DT_BOTTOM) != 0) y = area.bottom - total;
    for (const Line& line : lines) {
        const int ink = InkWidth(manager, line);
        int x = area.left;
        if ((style & DT_CENTER) != 0) x = area.left + (area.Width() - ink) / 2;
        if ((style & DT_RIGHT) != 0) x = area.right - ink;
        // Only lines whose ink overflows are shortened; other lines are placed whole even with
        // DT_END_ELLIPSIS.
        const bool elide = (style & DT_END_ELLIPSIS) != 0 && ink > area.Width();
        for (std::size_t index = 0; index < line.pieces.size(); ++index) {
            const Piece& piece = line.pieces[index];
            int width = piece.width;
            // A non-text piece that overflows is placed at full width and ends the line;
            // PaintMarkup's clip cuts whatever lies outside the area.
            bool last = elide && x + width > area.right;
            QString shown = piece.text;
            if (elide && piece.kind == Piece::Kind::Text) {
                // The word that would leave no room for the ellipsis ends the
                // line with it.
                const QFontMetrics metrics(StyledFont(manager, piece.style));
                last = x + width > area.right - metrics.horizontalAdvance(QStringLiteral("…"));
            }
            if (last && piece.kind == Piece::Kind::Text) {
                const QFontMetrics metrics(StyledFont(manager, piece.style));
                // The rest of the line, so that a word that still fits is
                // followed by the ellipsis for the words that do not.
                QString rest;
                // The text of the remaining pieces is joined and elided in this piece's font, so
                // any later words are drawn in this piece's style.
                for (std::size_t next = index; next < line.pieces.size(); ++next) rest += line.pieces[next].text;
                shown = metrics.elidedText(rest.trimmed(), Qt::ElideRight, std::max(0, area.right - x));
                // When not even the first characters fit, the ellipsis is drawn alone, and it may
                // reach past the right edge.
                if (shown.isEmpty()) shown = QStringLiteral("…");
                width = metrics.horizontalAdvance(shown);
            }
            // The box spans the whole line height, and every piece of a line shares the same
            // baseline.
            place(Placement{piece, Rect{x, y, x + width, y + line.height}, y + line.ascent, shown});
            x += width;
            // Pieces after the ellipsis are never placed, so they draw nothing and add nothing to
            // link areas.
            if (last) break;
        }
        y += line.height;
    }
}

// What a piece covers: from its top above the baseline to its foot below.
Rect PieceArea(const Placement& placed) {
    // Unlike the box, this uses the piece's own ascent and descent, so a picture is drawn at its
    // own size and centred as Measure set it.
    return {placed.box.left, placed.baseline - placed.piece.ascent, placed.box.right,
            placed.baseline + placed.piece.descent};
}

}  // namespace

Size MeasureMarkup(const CPaintManagerUI& manager, std::string_view text, int font, int width,
                   bool markup) {
    std::vector<std::string> links;
    // Here width wraps whenever it is above 0, whatever the style flags; the link values are
    // collected and thrown away.
    const auto lines = Layout(manager, text, font, width, markup, links);
    Size size;
    for (const Line& line : lines) {
        // cx is the widest line without its trailing blanks, and cy is the sum of the line
        // heights.
        size.cx = std::max(size.cx, InkWidth(manager, line));
        size.cy += line.height;
    }
    return size;
}

std::vector<TextLink> PaintMarkup(QPainter& painter, const CPaintManagerUI& manager,
                                  const Rect& area, std::string_view text, Color color, int font,
                                  unsigned style, bool markup) {
    std::vector<std::string> linkValues;
    const std::vector<Line> lines = LinesIn(manager, area, text, font, style, markup, linkValues);
    // One entry per "a" tag, indexed like style.link. The areas start empty and are filled while
    // placing.
    std::vector<TextLink> links(linkValues.size());
    for (std::size_t index = 0; index < links.size(); ++index) links[index].value = linkValues[index];
    // save and restore keep the clip to the area from affecting later drawing with the same
    // painter.
    painter.save();
    painter.setClipRect(QRect(area.left, area.top, area.Width(), area.Height()), Qt::IntersectClip);
    PlacePieces(manager, lines, area, style, [&](const Placement& placed) {
        const Piece& piece = placed.piece;
        const Rect& box = placed.box;
        if (piece.kind == Piece::Kind::Text) {
            painter.setFont(StyledFont(manager, piece.style));
            // A run colour of 0 means no colour tag applies, so the control's colour is used.
            painter.setPen(QColor::fromRgba(piece.style.color != 0 ? piece.style.color : color));
            painter.drawText(QPoint(box.left, placed.baseline), placed.shown);
        } else if (piece.kind == Piece::Kind::Image && piece.image != nullptr) {
            // The frame in the picture's own pixels (two per pixel in an "@2x" one).
            const double ratio = piece.image->devicePixelRatio();
            // Piece sizes are logical, so the source cell is scaled by the image's pixel ratio:
            // frame 2 of width 16 at ratio 2 starts at pixel 64 and is 32 wide.
            const QRectF frame(piece.frame * piece.width * ratio, 0, piece.width * ratio, piece.height * ratio);
            painter.drawImage(QRectF(PieceArea(placed).left, PieceArea(placed).top, piece.width, piece.height),
                              *piece.image, frame);
        }
        // The first piece of a link sets its area and each later piece widens it to their bounding
        // box, so a link spread over two lines gets one rectangle covering both.
        if (piece.style.link >= 0) {
            TextLink& link = links[static_cast<std::size_t>(piece.style.link)];
            link.area = link.area.IsEmpty()
                            ? box
                            : Rect{std::min(link.area.left, box.left), std::min(link.area.top, box.top),
                                   std::max(link.area.right, box.right), std::max(link.area.bottom, box.bottom)};
        }
    });
    painter.restore();
    return links;
}

std::vector<PlacedText> PlaceMarkup(const CPaintManagerUI& manager, const Rect& area, std::string_view text,
                                    int font, unsigned style, bool markup) {
    std::vector<std::string> linkValues;
    const std::vector<Line> lines = LinesIn(manager, area, text, font, style, markup, linkValues);
    std::vector<PlacedText> placed;
    PlacePieces(manager, lines, area, style, [&](const Placement& placement) {
        const Piece::Kind kind = placement.piece.kind;
        // Gaps and pictures that failed to load are left out. The flag marks pictures, whose text
        // is empty.
        if (kind == Piece::Kind::Text || (kind == Piece::Kind::Image && placement.piece.image != nullptr)) {
            // toStdString gives UTF-8, and the area is the span of the piece's own ascent and
            // descent rather than the line box.
            placed.push_back({placement.shown.toStdString(), PieceArea(placement), kind == Piece::Kind::Image});
        }
    });
    return placed;
}

}  // namespace korvane::toolkit
