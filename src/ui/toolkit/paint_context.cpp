/*
 * Turns the drawing requests of controls into calls on the QPainter held in impl_. Each method
 * that changes the pen, brush, render hints or opacity saves and restores the painter around its
 * work, so no setting leaks into the next call. PushClip is the exception: it leaves a saved state
 * that PopClip must undo. Skin pictures are fetched through the manager and drawn as nine-part
 * frames, and text goes through the markup layout shared with measuring.
 */
#include "ui/toolkit/paint_context.h"

#include <QPainterPath>

#include "ui/toolkit/image_descriptor.h"
#include "ui/toolkit/markup_text.h"
#include "ui/toolkit/paint_context_impl.h"
#include "ui/toolkit/paint_manager.h"
#include "ui/toolkit/qt_resources.h"

namespace korvane::toolkit {
namespace {

// The part of a picture in its own device pixels, for a part in pixels.
QRectF DevicePart(const QImage& image, const QRect& part) {
    // Example: with a ratio of 2, the part (3, 4, 10×10) becomes (6, 8, 20×20) in the image's own
    // pixels.
    const double ratio = image.devicePixelRatio();
    return {part.left() * ratio, part.top() * ratio, part.width() * ratio, part.height() * ratio};
}

// Draws source (in pixels, as the layouts give it) into target keeping the
// corner edges at their size and stretching (or tiling) the rest, like a
// nine-part frame.
void DrawNinePart(QPainter& painter, const QImage& image, const QRect& source, const QRect& target,
                  const Rect& corner, const ImageDescriptor& descriptor) {
    // Corners are clamped to the source: for a source 20 wide with corners left 8 and right 15,
    // left stays 8 and right becomes 12, leaving the middle column empty.
    const int left = std::min(corner.left, source.width());
    const int right = std::min(corner.right, source.width() - left);
    const int top = std::min(corner.top, source.height());
    const int bottom = std::min(corner.bottom, source.height() - top);
    const int xs[] = {source.left(), source.left() + left, source.left() + source.width() - right,
                      source.left() + source.width()};
    const int ys[] = {source.top(), source.top() + top, source.top() + source.height() - bottom,
                      source.top() + source.height()};
    // The middle column never runs backwards. For a target 6 wide with corners 8 and 2,
    // targetRight is left + 8, past the target's end, so the middle and right columns come out
    // empty and are skipped below.
    const int targetRight = std::max(target.left() + left, target.left() + target.width() - right);
    const int targetBottom = std::max(target.top() + top, target.top() + target.height() - bottom);
    const int xt[] = {target.left(), target.left() + left, targetRight, target.left() + target.width()};
    const int yt[] = {target.top(), target.top() + top, targetBottom, target.top() + target.height()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // With hole set, the centre is left undrawn and only the frame is drawn.
            if (row == 1 && column == 1 && descriptor.hole) continue;
            const QRect from(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            const QRect to(xt[column], yt[row], xt[column + 1] - xt[column], yt[row + 1] - yt[row]);
            if (from.isEmpty() || to.isEmpty()) continue;
            const bool tileX = descriptor.xtiled && column == 1;
            const bool tileY = descriptor.ytiled && row == 1;
            if (tileX || tileY) {
                // Tiles are cut in device pixels and given back the image's ratio, so each tile
                // repeats at its size in pixels rather than its device size.
                QImage part = image.copy(DevicePart(image, from).toRect());
                part.setDevicePixelRatio(image.devicePixelRatio());
                painter.drawTiledPixmap(to, QPixmap::fromImage(part));
            } else {
                painter.drawImage(QRectF(to), image, DevicePart(image, from));
            }
        }
    }
}

}  // namespace

CPaintManagerUI& PaintContext::Manager() const { return impl_.manager; }

void PaintContext::FillRect(const Rect& area, Color color) {
    // Colours are 0xAARRGGBB, as QRgb reads them.
    impl_.painter.fillRect(ToQRect(area), QColor::fromRgba(color));
}

void PaintContext::FillRoundRect(const Rect& area, int radiusX, int radiusY, Color color) {
    QPainterPath path;
    path.addRoundedRect(QRectF(ToQRect(area)), radiusX, radiusY);
    impl_.painter.save();
    impl_.painter.setRenderHint(QPainter::Antialiasing);
    impl_.painter.fillPath(path, QColor::fromRgba(color));
    impl_.painter.restore();
}

void PaintContext::DrawBorder(const Rect& area, int width, Color color, int radiusX, int radiusY) {
    QPainter& painter = impl_.painter;
    painter.save();
    QPen pen(QColor::fromRgba(color));
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline: move it inside the rectangle.
    const QRectF inside = QRectF(ToQRect(area)).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
    if (radiusX > 0 || radiusY > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(inside, radiusX, radiusY);
    } else {
        painter.drawRect(inside);
    }
    painter.restore();
}

void PaintContext::DrawFocusRing(const Rect& area, Color color) {
    constexpr double kRadius = 5;  // the corners of the skin's buttons
    QPainter& painter = impl_.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outline(ToQRect(area));
    painter.setPen(QPen(QColor::fromRgba(color), 2));
    // The 2-pixel coloured ring covers the outer two pixels. The white 1-pixel ring, centred 2.5
    // in, covers the third, and its radius is 1.5 smaller so it stays concentric with the first.
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), kRadius, kRadius);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(outline.adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 1.5, kRadius - 1.5);
    painter.restore();
}

void PaintContext::DrawLine(Point from, Point to, int width, Color color) {
    QPen pen(QColor::fromRgba(color));
    pen.setWidth(width);
    impl_.painter.save();
    impl_.painter.setPen(pen);
    impl_.painter.drawLine(from.x, from.y, to.x, to.y);
    impl_.painter.restore();
}

// Returns false only when the picture cannot be had from the skin. An empty source or target still
// returns true with nothing drawn, so callers use false to pick another picture.
bool PaintContext::DrawImage(const Rect& controlArea, std::string_view descriptorText) {
    const ImageDescriptor descriptor = ImageDescriptor::Parse(descriptorText);
    const QImage* image = SkinImage(impl_.manager, descriptor.file);
    if (image == nullptr) return false;
    const QRect whole(QPoint(0, 0), LogicalSize(*image));
    QRect source = whole;
    // The source is clipped to the picture, measured in pixels (LogicalSize) rather than device
    // pixels.
    if (descriptor.hasSource) source = ToQRect(descriptor.source).intersected(whole);
    QRect target = ToQRect(controlArea);
    // A dest rectangle is relative to the control area's top-left corner.
    if (descriptor.hasDest) target = ToQRect(descriptor.dest.Offset(controlArea.left, controlArea.top));
    if (source.isEmpty() || target.isEmpty()) return true;
    QPainter& painter = impl_.painter;
    painter.save();
    painter.setOpacity(descriptor.fade / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawNinePart(painter, *image, source, target, descriptor.corner, descriptor);
    painter.restore();
    return true;
}

void PaintContext::DrawText(const Rect& area, std::string_view text, Color color, int font,
                            unsigned style) {
    // Plain text goes through the markup layout with markup off, so plain and markup text measure
    // and draw alike; the returned links are dropped.
    PaintMarkup(impl_.painter, impl_.manager, area, text, color, font, style, false);
}

std::vector<TextLink> PaintContext::DrawMarkupText(const Rect& area, std::string_view text,
                                                   Color color, int font, unsigned style) {
    return PaintMarkup(impl_.painter, impl_.manager, area, text, color, font, style, true);
}

// Leaves a saved painter state that the matching PopClip restores. Clips intersect, so nested
// clips only narrow, and anything else changed on the painter between the two calls is undone too.
void PaintContext::PushClip(const Rect& area) {
    impl_.painter.save();
    impl_.painter.setClipRect(ToQRect(area), Qt::IntersectClip);
}

void PaintContext::PopClip() { impl_.painter.restore(); }

}  // namespace korvane::toolkit
