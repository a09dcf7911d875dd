/*
 * Shows read-only rich text kept in a QTextDocument that the control owns. A QTextBrowser displays
 * it; DoInit creates that browser on the host window's widget. Text and pictures are appended at
 * the end as separate paragraphs. Each picture is decoded through DecodeUntrustedPicture, fitted
 * to the room the view leaves, scaled for the screen's device pixel ratio, and registered as a
 * document resource named by its running number. SyncView copies position, visibility and enabled
 * state onto the view. The getters read paragraphs back from the document and picture sizes back
 * from the list of drawn sizes.
 */
#include "ui/toolkit/rich_edit.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"
#include "ui/toolkit/picture_decoding.h"
#include "ui/toolkit/qt_resources.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {

namespace {

// What the text view keeps free around its text, and a vertical scroll
// bar's width.
constexpr int kViewMargin = 4;
constexpr int kScrollBarRoom = 16;

}  // namespace

// The document is shared with the view, which only displays it. The view is held in a QPointer,
// which reads null once Qt destroys the widget.
struct CRichEditUI::Impl {
    QTextDocument document;
    QPointer<QTextBrowser> view;
    // The drawn size of each picture, in order.
    std::vector<Size> pictures;
    Color textColor = 0xFF303030;
    // -1 stands for no "font" attribute and is passed to QtFont unchanged.
    int font = -1;
};

CRichEditUI::CRichEditUI() : impl_(std::make_unique<Impl>()) {}

// The view is a child of the host widget, so the QPointer may already be null if the host was
// destroyed first. Deleting a null pointer does nothing.
CRichEditUI::~CRichEditUI() { delete impl_->view.data(); }

std::string CRichEditUI::GetClass() const { return "RichEditUI"; }

void* CRichEditUI::GetInterface(std::string_view name) {
    return name == "RichEdit" ? this : CControlUI::GetInterface(name);
}

std::string CRichEditUI::GetText() const { return impl_->document.toPlainText().toStdString(); }

void CRichEditUI::SetText(const std::string& text) {
    impl_->document.setPlainText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    impl_->pictures.clear();
}

void CRichEditUI::AppendText(const std::string& text, Alignment alignment, int lineSpacingTwips) {
    QTextCursor cursor(&impl_->document);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat format;
    format.setAlignment(alignment == Alignment::Center  ? Qt::AlignHCenter
                        : alignment == Alignment::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft);
    if (lineSpacingTwips > 0) {
        // 1,440 twips to the inch at 96 pixels to the inch.
        format.setLineHeight(lineSpacingTwips / 15.0, QTextBlockFormat::MinimumHeight);
    }
    // The first paragraph goes into the empty document's existing block. Later calls open a new
    // block, so each call becomes its own paragraph.
    if (!impl_->document.isEmpty()) cursor.insertBlock();
    cursor.setBlockFormat(format);
    cursor.insertText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

Size CRichEditUI::AppendPicture(const std::string& path) {
    QImage image = DecodeUntrustedPicture(QString::fromUtf8(path.data(), static_cast<int>(path.size())));
    // A picture of a few pixels is what a damaged file decodes to, not
    // something to look at.
    if (image.isNull() || (image.width() <= 2 && image.height() <= 2)) return {};
    const Size drawn = FittedSize(image.width(), image.height());
    // Drawn sharp on screens with more device pixels per pixel.
    QWidget* host = manager_ != nullptr && manager_->GetHost() != nullptr ? manager_->GetHost()->Widget() : nullptr;
    // The host widget's ratio is used when there is one. Without a host, the application's ratio
    // is used, and 1.0 when no application exists.
    const double ratio = host != nullptr ? host->devicePixelRatioF() : qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    // A picture drawn at 300 x 200 on a screen of ratio 1.5 is scaled to 450 x 300 device pixels.
    // std::max keeps each side at least one pixel.
    const QSize pixels(std::max(1, static_cast<int>(drawn.cx * ratio)), std::max(1, static_cast<int>(drawn.cy * ratio)));
    if (image.size() != pixels) image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With the ratio set, the image counts as its drawn size rather than its pixel count.
    image.setDevicePixelRatio(ratio);
    impl_->pictures.push_back(drawn);
    // Names count from 1 and match the picture's place in the size list, which was pushed just
    // before.
    const QUrl name(QStringLiteral("picture://%1").arg(impl_->pictures.size()));
    impl_->document.addResource(QTextDocument::ImageResource, name, image);
    QTextCursor cursor(&impl_->document);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    if (!impl_->document.isEmpty()) cursor.insertBlock();
    cursor.setBlockFormat(centred);
    QTextImageFormat format;
    format.setName(name.toString());
    // The format's width and height fix the layout size in pixels, whatever the image's own pixel
    // count.
    format.setWidth(drawn.cx);
    format.setHeight(drawn.cy);
    cursor.insertImage(format);
    return drawn;
}

Size CRichEditUI::PictureRoom() const {
    // The text view's margins and its scroll bar take their part.
    const int inner = 2 * (borderSize_ + kViewMargin) + kScrollBarRoom;
    // Example: a border of 1 on a 400 x 300 control gives inner = 2 * (1 + 4) + 16 = 26, so the
    // room is 374 x 274. Neither side goes below 16.
    return {std::max(16, GetWidth() - inner), std::max(16, GetHeight() - inner)};
}

Size CRichEditUI::FittedSize(int width, int height) const {
    const Size room = PictureRoom();
    // Shrunk to fit the pane whole, keeping its shape; never enlarged.
    const double scale = std::min({1.0, static_cast<double>(room.cx) / width, static_cast<double>(room.cy) / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

// A QTextDocument always has at least one block, so an empty document is counted as having no
// paragraphs.
int CRichEditUI::GetParagraphCount() const { return impl_->document.isEmpty() ? 0 : impl_->document.blockCount(); }

std::string CRichEditUI::GetParagraphText(int index) const {
    // An index outside the document finds an invalid block, whose text is empty.
    return impl_->document.findBlockByNumber(index).text().toStdString();
}

CRichEditUI::Alignment CRichEditUI::GetParagraphAlignment(int index) const {
    const Qt::Alignment alignment = impl_->document.findBlockByNumber(index).blockFormat().alignment();
    // Centre is tested before right; anything else, including no horizontal flag, reads as left.
    if (alignment & Qt::AlignHCenter) return Alignment::Center;
    if (alignment & Qt::AlignRight) return Alignment::Right;
    return Alignment::Left;
}

int CRichEditUI::GetPictureCount() const { return static_cast<int>(impl_->pictures.size()); }

// at() throws std::out_of_range for an index outside the pictures appended since the last SetText.
Size CRichEditUI::GetPictureSize(int index) const { return impl_->pictures.at(static_cast<std::size_t>(index)); }

void CRichEditUI::DoInit() {
    QWidget* parent = manager_ != nullptr && manager_->GetHost() != nullptr ? manager_->GetHost()->Widget() : nullptr;
    // Without a host widget there is nothing to place the view in. A second call keeps the view
    // that already exists.
    if (parent == nullptr || impl_->view != nullptr) return;
    auto* view = new QTextBrowser(parent);
    view->setDocument(&impl_->document);
    view->setReadOnly(true);
    // Links are not followed, so clicking one leaves the document in place.
    view->setOpenLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(QtFont(*manager_, impl_->font));
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(impl_->textColor));
    // A background colour of zero means none was set, and the view falls back to opaque white.
    palette.setColor(QPalette::Base, QColor::fromRgba(bkColor_ != 0 ? bkColor_ : 0xFFFFFFFF));
    view->setPalette(palette);
    impl_->view = view;
    // The view is placed at once, because SetPos may have run before the view existed.
    SyncView();
}

void CRichEditUI::SyncView() {
    if (impl_->view == nullptr) return;
    // The view sits inside the border on every side, so the control's own border stays visible.
    const Rect inner = pos_.Deflate({borderSize_, borderSize_, borderSize_, borderSize_});
    impl_->view->setGeometry(ToQRect(inner));
    impl_->view->setVisible(IsVisible());
    impl_->view->setEnabled(IsEnabled());
}

void CRichEditUI::SetPos(const Rect& pos) {
    CControlUI::SetPos(pos);
    SyncView();
}

void CRichEditUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    // The widget is touched only when there is no manager or when the call is on the window
    // thread. Otherwise it keeps its old state until a later SyncView, for example from SetPos.
    if (manager_ == nullptr || manager_->IsWindowThread()) SyncView();
}

void CRichEditUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    SyncView();
}

void CRichEditUI::SetEnabled(bool enabled) {
    CControlUI::SetEnabled(enabled);
    if (manager_ == nullptr || manager_->IsWindowThread()) SyncView();
}

void CRichEditUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "textcolor") {
        impl_->textColor = ParseColor(value);
    } else if (name == "font") {
        impl_->font = ParseInt(value);
    } else if (name == "readonly" || name == "rich" || name == "multiline" || name == "vscrollbar" ||
               name == "autovscroll") {
        // Always a read-only, multi-line, scrolling rich text.
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

}  // namespace korvane::toolkit
