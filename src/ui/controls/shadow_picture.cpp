/*
 * Renders a window's drop shadow into an ARGB picture from the window's row spans. The spans are
 * moved into picture coordinates and, when the sharpness exceeds the size, eroded by Shrink. Each
 * outline pixel of the shape is then stamped with MakeKernel's round fall-off, keeping the larger
 * alpha where stamps overlap, and the inside is filled with full darkness. The window's own
 * pixels, placed by the offsets, are then cleared, and each alpha becomes a premultiplied pixel of
 * the look's colour.
 */
#include "ui/controls/shadow_picture.h"

#include <algorithm>
#include <cmath>

namespace korvane::ui {

using toolkit::RowSpan;

namespace {

// An empty span that stays empty in any intersection.
constexpr RowSpan kNoSpan{0, 0};

RowSpan Intersect(const RowSpan& a, const RowSpan& b) {
    return {std::max(a.left, b.left), std::min(a.right, b.right)};
}

// One pass of shrinking: a row keeps what it shares with both neighbours,
// less a pixel at each end.
std::vector<RowSpan> Shrink(const std::vector<RowSpan>& spans) {
    // Each pass erodes one pixel from every side: a row with an empty neighbour becomes empty, so
    // the top and bottom rows vanish, and the ends of each row move in by one.
    std::vector<RowSpan> shrunk(spans.size());
    for (std::size_t row = 0; row < spans.size(); ++row) {
        const RowSpan above = row > 0 ? spans[row - 1] : kNoSpan;
        const RowSpan below = row + 1 < spans.size() ? spans[row + 1] : kNoSpan;
        RowSpan span = Intersect(Intersect(above, spans[row]), below);
        span.left += 1;
        span.right -= 1;
        shrunk[row] = span.IsEmpty() ? kNoSpan : span;
    }
    return shrunk;
}

// Alpha by distance from the centre: full darkness inside the flat core
// of radius size - sharpness, then falling off over sharpness + 1 pixels.
std::vector<std::uint8_t> MakeKernel(const ShadowLook& look, int radius) {
    // Example with kSoftShadow (size 14, sharpness 14, darkness 40): radius 14 and core 0, so the
    // centre gets 40, a pixel 14 away gets (1 - 14/15) * 40, rounded to 3, and corners beyond 14
    // stay 0.
    const int side = 2 * radius + 1;
    const int core = std::max(0, look.size - look.sharpness);
    std::vector<std::uint8_t> kernel(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double distance = std::hypot(x - radius, y - radius);
            double alpha = 0;
            if (distance < core) {
                alpha = look.darkness;
            } else if (distance <= radius) {
                alpha = (1 - (distance - core) / (look.sharpness + 1)) * look.darkness;
            }
            kernel[static_cast<std::size_t>(y * side + x)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
        }
    }
    return kernel;
}

}  // namespace

toolkit::Picture MakeShadowPicture(const std::vector<RowSpan>& windowSpans, int width,
                                   const ShadowLook& look) {
    const int size = std::max(0, look.size);
    const int rows = static_cast<int>(windowSpans.size());
    toolkit::Picture picture;
    picture.width = std::max(0, width) + 2 * size;
    picture.height = rows + 2 * size;
    // A zero width or height returns a picture with no pixels.
    if (picture.width == 0 || picture.height == 0) return picture;

    // The shadow's shape in picture coordinates: the window's, moved in by
    // the size.
    std::vector<RowSpan> spans(static_cast<std::size_t>(picture.height), kNoSpan);
    for (int row = 0; row < rows; ++row) {
        const RowSpan& span = windowSpans[static_cast<std::size_t>(row)];
        if (!span.IsEmpty())
            spans[static_cast<std::size_t>(row + size)] = {span.left + size, span.right + size};
    }
    // Runs sharpness - size passes, and none when the size is at least the sharpness.
    for (int pass = 0; pass < look.sharpness - size; ++pass) spans = Shrink(spans);

    const int radius = std::max(size, look.sharpness);
    const int side = 2 * radius + 1;
    const std::vector<std::uint8_t> kernel = MakeKernel(look, radius);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(picture.width) *
                                    static_cast<std::size_t>(picture.height));
    const auto at = [&](int x, int y) -> std::uint8_t& {
        return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(x)];
    };
    const auto stamp = [&](int centreX, int centreY) {
        for (int y = std::max(0, centreY - radius);
             y <= std::min(picture.height - 1, centreY + radius); ++y) {
            for (int x = std::max(0, centreX - radius);
                 x <= std::min(picture.width - 1, centreX + radius); ++x) {
                const std::uint8_t value = kernel[static_cast<std::size_t>(
                    (y - centreY + radius) * side + (x - centreX + radius))];
                // Where stamps overlap, the darker value is kept; they do not add up.
                at(x, y) = std::max(at(x, y), value);
            }
        }
    };
    const std::uint8_t darkness = static_cast<std::uint8_t>(std::clamp(look.darkness, 0, 255));
    for (int row = 0; row < picture.height; ++row) {
        const RowSpan& span = spans[static_cast<std::size_t>(row)];
        if (span.IsEmpty()) continue;
        // The outline: the ends of the row and whatever part of it its
        // neighbours do not both cover (all of a top or bottom row).
        const RowSpan above = row > 0 ? spans[static_cast<std::size_t>(row - 1)] : kNoSpan;
        const RowSpan below =
            row + 1 < picture.height ? spans[static_cast<std::size_t>(row + 1)] : kNoSpan;
        // Example: span [10, 50) with [12, 48) above and [11, 49) below gives leftEnd 13 and
        // rightStart 47, so pixels 10-12 and 47-49 are stamped; a row with an empty neighbour gets
        // leftEnd at its right end and is stamped whole.
        const int leftEnd = std::min(std::max(above.IsEmpty() ? span.right : above.left,
                                              below.IsEmpty() ? span.right : below.left) +
                                         1,
                                     span.right);
        const int rightStart =
            std::max(leftEnd, std::min(above.IsEmpty() ? span.left : above.right,
                                       below.IsEmpty() ? span.left : below.right) -
                                  1);
        for (int x = span.left; x < leftEnd; ++x) stamp(x, row);
        for (int x = rightStart; x < span.right; ++x) stamp(x, row);
        // The inside takes the full darkness, which no kernel value exceeds.
        for (int x = std::max(0, span.left); x < std::min(picture.width, span.right); ++x)
            at(x, row) = darkness;
    }

    // Where the window itself is, nothing shows.
    for (int row = 0; row < rows; ++row) {
        const RowSpan& span = windowSpans[static_cast<std::size_t>(row)];
        // A window pixel at (x, row) lands at (x - offsetX + size, row - offsetY + size), since
        // the picture sits at (offsetX - size, offsetY - size); rows the offset moves out of the
        // picture are skipped.
        const int y = row - look.offsetY + size;
        if (span.IsEmpty() || y < 0 || y >= picture.height) continue;
        for (int x = std::max(0, span.left - look.offsetX + size);
             x < std::min(picture.width, span.right - look.offsetX + size); ++x) {
            at(x, y) = 0;
        }
    }

    picture.pixels.resize(alpha.size());
    // Each colour channel is scaled by alpha / 255, giving a premultiplied pixel; the colour's own
    // alpha byte is not used.
    const auto channel = [](toolkit::Color color, int shift, int a) {
        return static_cast<std::uint32_t>(((color >> shift) & 0xFF) *
                                          static_cast<std::uint32_t>(a) / 255)
               << shift;
    };
    for (std::size_t index = 0; index < alpha.size(); ++index) {
        const int a = alpha[index];
        picture.pixels[index] = static_cast<std::uint32_t>(a) << 24 | channel(look.color, 16, a) |
                                channel(look.color, 8, a) | channel(look.color, 0, a);
    }
    return picture;
}

}  // namespace korvane::ui
