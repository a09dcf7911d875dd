#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <string>
#include <vector>

#include "toolkit_test_window.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/qt_resources.h"

namespace korvane::toolkit {
namespace {

using test::TestWindow;

// A PNG file of one colour, or of two side by side.
std::string Png(int width, int height, QColor left, QColor right = QColor()) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(left);
    if (right.isValid()) {
        for (int y = 0; y < height; ++y) {
            for (int x = width / 2; x < width; ++x) image.setPixelColor(x, y, right);
        }
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image.save(&bytes, "PNG");
    return bytes.data().toStdString();
}

// Sets the system's font for one test and puts the old one back.
class ScopedSystemFont {
public:
    explicit ScopedSystemFont(double points) : saved_(QGuiApplication::font()) {
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        QFont font = QGuiApplication::font();
        font.setPointSizeF(points);
        QGuiApplication::setFont(font);
    }
    ~ScopedSystemFont() { QGuiApplication::setFont(saved_); }

private:
    QFont saved_;
};

TEST(ToolkitFonts, SizesFollowTheSystemFontUnlessGivenInPixels) {
    EnsureApplication();
    struct Case {
        const char* font;
        double systemPoints;
        double points;  // -1: set in pixels
        int pixels;     // -1: set in points
        const char* family;  // nullptr: the system's
    };
    const Case cases[] = {
        {"<Font size='+1'/>", 10, 11, -1, nullptr},
        {"<Font size='-1.5'/>", 11, 9.5, -1, nullptr},
        {"<Font size='+0.5' bold='true'/>", 12, 12.5, -1, nullptr},
        {"<Font size='150%'/>", 10, 15, -1, nullptr},
        {"<Font/>", 12, 12, -1, nullptr},
        {"<Font size='big'/>", 11, 11, -1, nullptr},
        {"<Font size='13'/>", 11, -1, 13, nullptr},
        {"<Font name='DejaVu Serif' size='+0'/>", 10, 10, -1, "DejaVu Serif"},
        {"<Font name='DejaVu Serif' size='18'/>", 10, -1, 18, "DejaVu Serif"},
    };
    for (const Case& entry : cases) {
        ScopedSystemFont system(entry.systemPoints);
        TestWindow window(std::string("<Window size='100,40'>") + entry.font + "<Label name='x'/></Window>");
        ASSERT_TRUE(window.CreateAndLayOut()) << entry.font;
        const QFont font = QtFont(window.GetPaintManager(), 0);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), entry.points) << entry.font;
        EXPECT_EQ(font.pixelSize(), entry.pixels) << entry.font;
        const QString family = entry.family != nullptr ? QString(entry.family) : QGuiApplication::font().family();
        EXPECT_EQ(font.family(), family) << entry.font;
    }
}

// A picture beside words has its middle level with theirs, whatever their
// size and the picture's.
TEST(ToolkitMarkup, PicturesAmongWordsAreLevelWithTheText) {
    struct Case {
        const char* size;
        const char* picture;
    };
    const Case cases[] = {
        {"13", "i16.png"}, {"13", "i10.png"}, {"18", "i16.png"}, {"+0", "i16.png"}, {"-2", "i28.png"},
    };
    for (const Case& entry : cases) {
        const std::string where = std::string(entry.size) + " " + entry.picture;
        TestWindow window(std::string("<Window size='300,60'><Font size='") + entry.size +
                              "'/><Label name='cell' showhtml='true' text='<x 6><i " + entry.picture +
                              ">Files'/></Window>",
                          {{"i16.png", Png(16, 16, Qt::red)},
                           {"i10.png", Png(10, 10, Qt::red)},
                           {"i28.png", Png(28, 28, Qt::red)}});
        ASSERT_TRUE(window.CreateAndLayOut()) << where;
        const std::vector<PlacedText> pieces = window.FindControl<CLabelUI>("cell")->PlacedTextPieces();
        ASSERT_EQ(pieces.size(), 2u) << where;
        ASSERT_TRUE(pieces[0].picture) << where;
        ASSERT_FALSE(pieces[1].picture) << where;
        const Rect& picture = pieces[0].area;
        const Rect& text = pieces[1].area;
        EXPECT_EQ(picture.Height(), std::stoi(entry.picture + 1)) << where;
        EXPECT_NEAR((picture.top + picture.bottom) / 2.0, (text.top + text.bottom) / 2.0, 1.0) << where;
        // The line is laid out whole inside the label, which is centred.
        const Rect& label = window.FindControl("cell")->GetPos();
        EXPECT_GE(std::min(picture.top, text.top), label.top) << where;
        EXPECT_LE(std::max(picture.bottom, text.bottom), label.bottom) << where;
    }
}

// The window at the screen's scale (run once as it is and once with
// QT_SCALE_FACTOR=2): on a screen of two device pixels per pixel a picture
// comes from its "@2x" file where there is one, else it is the plain one
// stretched; either way it covers the same pixels of the window.
TEST(ToolkitScale, PicturesComeAtTheScreensDevicePixels) {
    TestWindow window(R"(<Window size='40,10'><HorizontalLayout>
        <Control name='dot' width='4' height='4' bkimage='dot.png'/>
        <Control width='4'/>
        <Control name='plain' width='4' height='4' bkimage='plain.png'/>
        <Control width='4'/>
        <Control name='part' width='2' height='2' bkimage="file='sheet.png' source='2,0,4,2'"/>
        <Control/></HorizontalLayout></Window>)",
                      {{"dot.png", Png(4, 4, Qt::red)},
                       {"dot@2x.png", Png(8, 8, Qt::blue)},
                       {"plain.png", Png(4, 4, Qt::green)},
                       {"sheet.png", Png(4, 2, Qt::red, Qt::yellow)},
                       {"sheet@2x.png", Png(8, 4, Qt::blue, Qt::cyan)}});
    ASSERT_TRUE(window.CreateAndLayOut(40, 10));
    const Picture picture = window.Render();
    ASSERT_GT(picture.width, 0);
    const int ratio = picture.width / 40;
    ASSERT_TRUE(ratio == 1 || ratio == 2) << picture.width;
    const auto at = [&](int x, int y) {
        return QColor::fromRgba(picture.pixels[static_cast<std::size_t>(y * picture.width + x)]);
    };
    const bool sharp = ratio == 2;
    struct Case {
        const char* name;
        QColor colour;
    };
    const Case cases[] = {
        {"dot", sharp ? QColor(Qt::blue) : QColor(Qt::red)},
        {"plain", QColor(Qt::green)},
        {"part", sharp ? QColor(Qt::cyan) : QColor(Qt::yellow)},
    };
    for (const Case& entry : cases) {
        const Rect& area = window.FindControl(entry.name)->GetPos();
        // Every device pixel of the control, and none beyond its right edge.
        for (int x = area.left * ratio; x < area.right * ratio; ++x) {
            EXPECT_EQ(at(x, area.top * ratio), entry.colour) << entry.name << " x " << x;
            EXPECT_EQ(at(x, area.bottom * ratio - 1), entry.colour) << entry.name << " x " << x;
        }
        EXPECT_NE(at(area.right * ratio, area.top * ratio), entry.colour) << entry.name;
    }
}

}  // namespace
}  // namespace korvane::toolkit
