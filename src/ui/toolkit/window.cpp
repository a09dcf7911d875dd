#include "ui/toolkit/window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_context_impl.h"
#include "ui/toolkit/skin_archive.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {
namespace {

// A window message travelling through Qt's queue.
class MessageEvent : public QEvent {
public:
    static QEvent::Type TypeId() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    MessageEvent(MessageId message, WParam wParam, LParam lParam)
        : QEvent(TypeId()), message(message), wParam(wParam), lParam(lParam) {}
    const MessageId message;
    const WParam wParam;
    const LParam lParam;
};

// Live windows by handle. Posting looks the window up and queues under the
// same lock that a closing window takes to leave, so a worker never posts
// to a widget that is gone.
struct WindowRegistry {
    std::mutex mutex;
    std::map<WindowHandle, QWidget*> windows;
    WindowHandle next = 1;
};

WindowRegistry& Registry() {
    static WindowRegistry registry;
    return registry;
}

std::span<const std::byte>& ResourceZip() {
    static std::span<const std::byte> bytes;
    return bytes;
}

std::vector<std::function<void(WindowImplBase&)>*>& ModalObservers() {
    static std::vector<std::function<void(WindowImplBase&)>*> observers;
    return observers;
}

WParam KeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_F4: return VK_F4;
        default:
            if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
                return static_cast<WParam>(qtKey);
            }
            return 0;
    }
}

}  // namespace

struct WindowImplBase::ModalState {
    QEventLoop loop;
    int result = IDCANCEL;
    bool done = false;
};

// The Qt widget of a window: draws the controls and turns Qt's input into
// the toolkit's events and messages. With an outer margin the widget is
// larger than the window: the window's client area sits inside the margin,
// which shows the outer picture.
class HostWidget : public QWidget {
public:
    HostWidget(WindowImplBase* window, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), window_(window) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    ~HostWidget() override {
        // Deleted with the widget of its owner window: the window closes.
        if (WindowImplBase* window = window_) {
            window_ = nullptr;
            window->WidgetDestroyed();
        }
    }

    // The window object is going away or has closed: handle nothing more.
    void Detach() { window_ = nullptr; }

    // The margin as it applies now: none while maximised or full-screen.
    Rect Margin() const { return isMaximized() || isFullScreen() ? Rect{} : margin_; }
    void SetMargin(const Rect& margin) { margin_ = margin; }
    const Rect& RequestedMargin() const { return margin_; }
    void SetPicture(Picture picture, Point origin) {
        picture_ = std::move(picture);
        pictureOrigin_ = origin;
        update();
    }
    const Picture& GetPicture() const { return picture_; }
    QSize ClientSize() const {
        const Rect margin = Margin();
        return {std::max(0, width() - margin.left - margin.right), std::max(0, height() - margin.top - margin.bottom)};
    }
    // Client coordinates of a point of the widget, and back.
    Point ToClient(QPointF point) const {
        const Rect margin = Margin();
        return {point.toPoint().x() - margin.left, point.toPoint().y() - margin.top};
    }
    QPointF FromClient(Point point) const {
        const Rect margin = Margin();
        return QPointF(point.x + margin.left, point.y + margin.top);
    }
    // The shape of the client area: a rounded rectangle when the layout
    // asks for round corners and the window is not maximised.
    QRegion ClientShape() const {
        const QRect area(QPoint(0, 0), ClientSize());
        const Size corner = window_ != nullptr ? window_->m_pm.GetRoundCorner() : Size{};
        if ((corner.cx <= 0 && corner.cy <= 0) || isMaximized()) return QRegion(area);
        QPainterPath path;
        path.addRoundedRect(QRectF(area), corner.cx, corner.cy);
        return QRegion(path.toFillPolygon().toPolygon());
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == MessageEvent::TypeId()) {
            if (window_ != nullptr) {
                const auto* message = static_cast<MessageEvent*>(event);
                window_->Dispatch(message->message, message->wParam, message->lParam);
            }
            return true;
        }
        if (event->type() == QEvent::ToolTip && window_ != nullptr) {
            const auto* help = static_cast<QHelpEvent*>(event);
            CControlUI* control = window_->m_pm.FindControl(ToClient(help->pos()));
            const std::string tip = control != nullptr ? control->GetToolTip() : std::string();
            if (tip.empty()) QToolTip::hideText();
            else QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
            return true;
        }
        // Tab and Backtab must reach keyPressEvent instead of moving Qt's focus.
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
            window_ != nullptr) {
            window_->Dispatch(WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (window_ == nullptr) return;
        QPainter painter(this);
        const Rect margin = Margin();
        if (testAttribute(Qt::WA_TranslucentBackground)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (margin != Rect{} && !picture_.pixels.empty()) {
                const QImage picture(reinterpret_cast<const uchar*>(picture_.pixels.data()), picture_.width,
                                     picture_.height, picture_.width * 4, QImage::Format_ARGB32_Premultiplied);
                painter.drawImage(QPoint(margin.left + pictureOrigin_.x, margin.top + pictureOrigin_.y), picture);
            }
        }
        painter.translate(margin.left, margin.top);
        const QRegion shape = ClientShape();
        // A translucent window has no mask: the round corners are left out here.
        if (testAttribute(Qt::WA_TranslucentBackground)) painter.setClipRegion(shape);
        painter.fillRect(QRect(QPoint(0, 0), ClientSize()), palette().window());
        const QSize client = ClientSize();
        window_->m_pm.UpdateLayout({client.width(), client.height()});
        PaintContext::Impl impl{painter, window_->m_pm};
        PaintContext context(impl);
        const QRect dirty = event->rect().translated(-margin.left, -margin.top);
        window_->m_pm.Paint(context, {dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1});
    }

    void resizeEvent(QResizeEvent*) override {
        if (window_ == nullptr) return;
        window_->m_pm.NeedUpdate();
        UpdateMask();
        SendSize();
    }

    void moveEvent(QMoveEvent*) override {
        if (window_ == nullptr) return;
        const QPoint topLeft = mapToGlobal(FromClient({0, 0}).toPoint());
        window_->Dispatch(WM_MOVE, 0, MakeLParam(topLeft.x(), topLeft.y()));
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Minimising resizes nothing; maximising changes the margin.
        if (event->type() == QEvent::WindowStateChange && window_ != nullptr) {
            window_->m_pm.NeedUpdate();
            UpdateMask();
            SendSize();
        }
    }

    void showEvent(QShowEvent*) override {
        if (window_ != nullptr) window_->Dispatch(WM_SHOWWINDOW, 1, 0);
    }

    void hideEvent(QHideEvent*) override {
        if (window_ != nullptr) window_->Dispatch(WM_SHOWWINDOW, 0, 0);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (window_ == nullptr) return;
        const Point point = ToClient(event->position());
        if (event->button() == Qt::RightButton) {
            window_->m_pm.OnButtonDown(point, true);
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        frameAction_ = window_->OnNcHitTest(point);
        if (frameAction_ != WindowImplBase::HitTest::Client) {
            pressGlobal_ = event->globalPosition().toPoint();
            pressGeometry_ = geometry();
            return;
        }
        window_->m_pm.OnButtonDown(point);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (window_ == nullptr || event->button() != Qt::LeftButton) return;
        const Point point = ToClient(event->position());
        if (window_->OnNcHitTest(point) == WindowImplBase::HitTest::Caption) {
            // A sizable window maximises and restores from its caption.
            const Rect& box = window_->m_pm.GetSizeBox();
            if (box.left > 0 || box.top > 0 || box.right > 0 || box.bottom > 0) {
                window_->SendMessage(WM_SYSCOMMAND, window_->IsMaximized() ? SC_RESTORE : SC_MAXIMIZE);
            }
            return;
        }
        window_->m_pm.OnDoubleClick(point);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (window_ == nullptr) return;
        const QPoint global = event->globalPosition().toPoint();
        const QPoint delta = global - pressGlobal_;
        using HitTest = WindowImplBase::HitTest;
        if ((event->buttons() & Qt::LeftButton) != 0 && frameAction_ != HitTest::Client) {
            if (frameAction_ == HitTest::Caption) {
                move(pressGeometry_.topLeft() + delta);
                return;
            }
            QRect geometry = pressGeometry_;
            const QSize minimum = minimumSize();
            if (frameAction_ == HitTest::Left || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::BottomLeft) {
                geometry.setLeft(std::min(geometry.left() + delta.x(), geometry.right() - minimum.width()));
            }
            if (frameAction_ == HitTest::Right || frameAction_ == HitTest::TopRight || frameAction_ == HitTest::BottomRight) {
                geometry.setRight(geometry.right() + delta.x());
            }
            if (frameAction_ == HitTest::Top || frameAction_ == HitTest::TopLeft || frameAction_ == HitTest::TopRight) {
                geometry.setTop(std::min(geometry.top() + delta.y(), geometry.bottom() - minimum.height()));
            }
            if (frameAction_ == HitTest::Bottom || frameAction_ == HitTest::BottomLeft || frameAction_ == HitTest::BottomRight) {
                geometry.setBottom(geometry.bottom() + delta.y());
            }
            setGeometry(geometry);
            return;
        }
        const Point point = ToClient(event->position());
        UpdateCursor(window_->OnNcHitTest(point));
        window_->m_pm.OnMouseMove(point, static_cast<std::uint16_t>(event->buttons()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (window_ == nullptr || event->button() != Qt::LeftButton) return;
        if (frameAction_ != WindowImplBase::HitTest::Client) {
            frameAction_ = WindowImplBase::HitTest::Client;
            window_->Dispatch(WM_EXITSIZEMOVE, 0, 0);
            return;
        }
        window_->m_pm.OnButtonUp(ToClient(event->position()));
    }

    void wheelEvent(QWheelEvent* event) override {
        if (window_ == nullptr || event->angleDelta().y() == 0) return;
        window_->m_pm.OnWheel(ToClient(event->position()), event->angleDelta().y() > 0);
    }

    void leaveEvent(QEvent*) override {
        if (window_ != nullptr) window_->m_pm.OnMouseLeave();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (window_ == nullptr) return;
        WParam key = KeyCode(event->key());
        if (event->key() == Qt::Key_Backtab) {
            window_->m_pm.SetNextTabControl(false);
            return;
        }
        if (key != 0) window_->SendMessage(WM_KEYDOWN, key, 0);
    }

    void closeEvent(QCloseEvent* event) override {
        // The system's close goes the way of the close command; the window
        // decides.
        event->ignore();
        if (window_ != nullptr) window_->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }

private:
    void SendSize() {
        const QSize client = ClientSize();
        const WParam state = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        window_->Dispatch(WM_SIZE, state, MakeLParam(client.width(), client.height()));
    }

    // Round corners come from a window mask, unless the window has a
    // translucent margin (then the painting leaves the corners out). The
    // offscreen platform (tests, renders) has no window shapes.
    void UpdateMask() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
        const Rect margin = Margin();
        const QRegion shape = ClientShape();
        if (margin == Rect{} && shape != QRegion(QRect(QPoint(0, 0), ClientSize()))) {
            setMask(shape);
        } else {
            clearMask();
        }
    }

    void UpdateCursor(WindowImplBase::HitTest hit) {
        using HitTest = WindowImplBase::HitTest;
        switch (hit) {
            case HitTest::Left:
            case HitTest::Right: setCursor(Qt::SizeHorCursor); break;
            case HitTest::Top:
            case HitTest::Bottom: setCursor(Qt::SizeVerCursor); break;
            case HitTest::TopLeft:
            case HitTest::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
            case HitTest::TopRight:
            case HitTest::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
            default: unsetCursor(); break;
        }
    }

    WindowImplBase* window_;
    WindowImplBase::HitTest frameAction_ = WindowImplBase::HitTest::Client;
    QPoint pressGlobal_;
    QRect pressGeometry_;
    Rect margin_;
    Picture picture_;
    Point pictureOrigin_;
};

namespace {

class WidgetHost : public CPaintManagerUI::Host {
public:
    explicit WidgetHost(HostWidget* widget) : widget_(widget) {}
    QWidget* Widget() override { return widget_; }
    void RequestRepaint() override {
        if (widget_ == nullptr) return;
        if (IsWindowThread()) {
            widget_->update();
        } else {
            QMetaObject::invokeMethod(widget_, [widget = widget_] { widget->update(); }, Qt::QueuedConnection);
        }
    }
    bool IsWindowThread() const override { return QThread::currentThread() == widget_->thread(); }

private:
    QPointer<HostWidget> widget_;
};

}  // namespace

// ---- application -----------------------------------------------------------

void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "korvane";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

int RunMessageLoop() {
    EnsureApplication();
    return QApplication::exec();
}

void PostQuitMessage(int code) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(code);
}

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs) {
    EnsureApplication();
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

bool PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    WindowRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return false;
    QCoreApplication::postEvent(found->second, new MessageEvent(message, wParam, lParam));
    return true;
}

WindowImplBase::ScopedModalObserver::ScopedModalObserver(std::function<void(WindowImplBase&)> observer) {
    ModalObservers().push_back(new std::function<void(WindowImplBase&)>(std::move(observer)));
}

WindowImplBase::ScopedModalObserver::~ScopedModalObserver() {
    delete ModalObservers().back();
    ModalObservers().pop_back();
}

// ---- window ------------------------------------------------------------

WindowImplBase::WindowImplBase() { EnsureApplication(); }

WindowImplBase::~WindowImplBase() {
    if (widget_ != nullptr) {
        {
            WindowRegistry& registry = Registry();
            const std::lock_guard lock(registry.mutex);
            registry.windows.erase(handle_);
        }
        widget_->Detach();
        m_pm.SetHost(nullptr);
        delete widget_;
        widget_ = nullptr;
    }
}

void WindowImplBase::SetResourceZip(std::span<const std::byte> bytes) { ResourceZip() = bytes; }

std::shared_ptr<const SkinArchive> WindowImplBase::GetSkinArchive() {
    static std::shared_ptr<const SkinArchive> archive;
    static const std::byte* opened = nullptr;
    if (ResourceZip().data() != opened) {
        opened = ResourceZip().data();
        archive = SkinArchive::Open(ResourceZip());
    }
    return archive;
}

bool WindowImplBase::Create(WindowImplBase* parent, const std::string& title, int x, int y, int cx, int cy) {
    if (created_ || widget_ != nullptr) {
        lastError_ = "the window exists already";
        return false;
    }
    const std::shared_ptr<const SkinArchive> archive = GetSkinArchive();
    if (archive == nullptr) {
        lastError_ = "no skin archive";
        return false;
    }
    parent_ = parent;
    QWidget* parentWidget = parent != nullptr ? parent->widget_ : nullptr;
    const WindowStyle style = GetWindowStyle();
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= style.toolWindow ? Qt::Tool : parentWidget != nullptr ? Qt::Dialog : Qt::Window;
    if (!style.takesFocus) flags |= Qt::WindowDoesNotAcceptFocus;
    widget_ = new HostWidget(this, parentWidget, flags);
    if (!style.takesFocus) widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    widget_->setWindowTitle(QString::fromStdString(title));
    widget_->setObjectName(QString::fromStdString(GetWindowClassName()));
    m_pm.SetHost(std::make_unique<WidgetHost>(widget_));
    m_pm.SetSkinArchive(archive);

    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFolder() + GetSkinFile(), *archive, this, &m_pm);
    if (root == nullptr) {
        lastError_ = builder.GetLastError();
        widget_->Detach();
        delete widget_;
        widget_ = nullptr;
        m_pm.SetHost(nullptr);
        return false;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);

    const Size size = (cx > 0 && cy > 0) ? Size{cx, cy} : m_pm.GetInitSize();
    ApplySizeLimits();
    widget_->setGeometry(x, y, std::max(size.cx, 1), std::max(size.cy, 1));

    {
        WindowRegistry& registry = Registry();
        const std::lock_guard lock(registry.mutex);
        handle_ = registry.next++;
        registry.windows[handle_] = widget_;
    }
    created_ = true;
    Layout();
    InitWindow();
    return true;
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
    if (!created_) return;
    if (!show) {
        widget_->hide();
        return;
    }
    widget_->show();
    if (takeFocus && GetWindowStyle().takesFocus && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        widget_->raise();
        widget_->activateWindow();
    }
    if (!initSent_) {
        initSent_ = true;
        Layout();
        m_pm.SendNotify(m_pm.GetRoot(), "windowinit");
    }
}

bool WindowImplBase::IsWindowVisible() const { return created_ && widget_->isVisible(); }

int WindowImplBase::ShowModal() {
    if (!created_) return -1;
    ModalState state;
    modal_ = &state;
    widget_->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true);
    if (!state.done) {
        QTimer::singleShot(0, widget_, [this] {
            for (auto* observer : std::vector(ModalObservers())) (*observer)(*this);
        });
        state.loop.exec();
    }
    // The window may be gone: only the local state is read.
    return state.result;
}

void WindowImplBase::Close(int result) {
    PostMessage(WM_CLOSE, static_cast<WParam>(result), 0);
}

void WindowImplBase::DestroyWindow(int result) {
    if (!created_) return;
    HostWidget* widget = widget_;
    widget->hide();
    widget->Detach();
    // The widget may be in the middle of handling the close.
    widget->deleteLater();
    FinishDestroy(result);
}

void WindowImplBase::WidgetDestroyed() {
    // The widget went with its parent's: it must not be deleted again.
    widget_ = nullptr;
    FinishDestroy(IDCANCEL);
}

void WindowImplBase::FinishDestroy(int result) {
    created_ = false;
    {
        WindowRegistry& registry = Registry();
        const std::lock_guard lock(registry.mutex);
        registry.windows.erase(handle_);
    }
    m_pm.KillAllTimers();
    widget_ = nullptr;
    m_pm.SetHost(nullptr);
    if (ModalState* modal = modal_) {
        modal_ = nullptr;
        modal->result = result;
        modal->done = true;
        modal->loop.quit();
    }
    OnFinalMessage();
}

void WindowImplBase::CenterWindow() {
    if (!created_) return;
    QRect area;
    if (parent_ != nullptr && parent_->widget_ != nullptr && parent_->widget_->isVisible()) {
        area = parent_->widget_->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    const QSize size = widget_->ClientSize();
    MoveWindow(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

Rect WindowImplBase::GetWindowRect() const {
    if (widget_ == nullptr) return {};
    const QRect geometry = widget_->geometry();
    const Rect margin = widget_->Margin();
    return Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(), geometry.top() + geometry.height()}
        .Deflate(margin);
}

void WindowImplBase::MoveWindow(int x, int y) {
    if (widget_ == nullptr) return;
    const Rect margin = widget_->Margin();
    widget_->move(x - margin.left, y - margin.top);
}

void WindowImplBase::ResizeClient(int cx, int cy) {
    if (widget_ != nullptr) {
        const Rect margin = widget_->Margin();
        widget_->resize(cx + margin.left + margin.right, cy + margin.top + margin.bottom);
    }
    Layout();
}

Size WindowImplBase::GetClientSize() const {
    if (widget_ == nullptr) return {};
    const QSize size = widget_->ClientSize();
    return {size.width(), size.height()};
}

bool WindowImplBase::IsMaximized() const { return widget_ != nullptr && widget_->isMaximized(); }

bool WindowImplBase::IsMinimized() const { return widget_ != nullptr && widget_->isMinimized(); }

void WindowImplBase::EnableWindow(bool enabled) {
    if (widget_ != nullptr) widget_->setEnabled(enabled);
}

bool WindowImplBase::IsActiveWindow() const { return widget_ != nullptr && widget_->isActiveWindow(); }

Point WindowImplBase::ClientToScreen(Point client) const {
    if (widget_ == nullptr) return client;
    const QPoint screen = widget_->mapToGlobal(widget_->FromClient(client).toPoint());
    return {screen.x(), screen.y()};
}

Rect WindowImplBase::WorkAreaAt(Point screenPoint) {
    EnsureApplication();
    QScreen* screen = QGuiApplication::screenAt(QPoint(screenPoint.x, screenPoint.y));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {0, 0, 1 << 15, 1 << 15};
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void WindowImplBase::ApplySizeLimits() {
    if (widget_ == nullptr) return;
    const Rect margin = widget_->Margin();
    const int extraWidth = margin.left + margin.right;
    const int extraHeight = margin.top + margin.bottom;
    const Size minimum = m_pm.GetMinInfo();
    if (minimum.cx > 0 || minimum.cy > 0) widget_->setMinimumSize(minimum.cx + extraWidth, minimum.cy + extraHeight);
    const Size maximum = m_pm.GetMaxInfo();
    if (maximum.cx > 0 && maximum.cy > 0) widget_->setMaximumSize(maximum.cx + extraWidth, maximum.cy + extraHeight);
}

std::vector<RowSpan> WindowImplBase::GetShapeSpans() const {
    std::vector<RowSpan> spans;
    if (widget_ == nullptr) return spans;
    const QSize size = widget_->ClientSize();
    spans.assign(static_cast<std::size_t>(size.height()), RowSpan{size.width(), 0});
    for (const QRect& band : widget_->ClientShape()) {
        for (int y = std::max(band.top(), 0); y <= band.bottom() && y < size.height(); ++y) {
            RowSpan& span = spans[static_cast<std::size_t>(y)];
            span.left = std::min(span.left, band.left());
            span.right = std::max(span.right, band.right() + 1);
        }
    }
    for (RowSpan& span : spans) {
        if (span.IsEmpty()) span = RowSpan{};
    }
    return spans;
}

bool WindowImplBase::SetOuterMargin(const Rect& margin) {
    if (widget_ == nullptr || !TranslucentWindowsAvailable()) return false;
    // Translucency is chosen when the system's window is made.
    if (widget_->windowHandle() != nullptr && !widget_->testAttribute(Qt::WA_TranslucentBackground)) return false;
    const Rect before = GetWindowRect();
    widget_->setAttribute(Qt::WA_TranslucentBackground);
    widget_->SetMargin(margin);
    ApplySizeLimits();
    if (!widget_->isMaximized() && !widget_->isFullScreen()) {
        const Rect after = before.Deflate({-margin.left, -margin.top, -margin.right, -margin.bottom});
        widget_->setGeometry(after.left, after.top, after.Width(), after.Height());
    }
    m_pm.NeedUpdate();
    return true;
}

Rect WindowImplBase::GetOuterMargin() const { return widget_ != nullptr ? widget_->RequestedMargin() : Rect{}; }

void WindowImplBase::SetOuterPicture(Picture picture, Point origin) {
    if (widget_ != nullptr) widget_->SetPicture(std::move(picture), origin);
}

const Picture& WindowImplBase::GetOuterPicture() const {
    static const Picture kNone;
    return widget_ != nullptr ? widget_->GetPicture() : kNone;
}

LResult WindowImplBase::SendMessage(MessageId message, WParam wParam, LParam lParam) {
    return Dispatch(message, wParam, lParam);
}

LResult WindowImplBase::Dispatch(MessageId message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (m_pm.FilterMessage(message, wParam, lParam, result)) return result;
    bool handled = false;
    result = HandleMessage(message, wParam, lParam, handled);
    if (handled) return result;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(static_cast<int>(wParam));
            return 0;
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam, handled);
        case WM_KEYDOWN:
            return m_pm.OnKeyDown(wParam) ? 1 : 0;
        default:
            return 0;
    }
}

LResult WindowImplBase::MessageHandler(MessageId, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::HandleMessage(MessageId, WParam, LParam, bool& handled) {
    handled = false;
    return 0;
}

LResult WindowImplBase::OnSysCommand(WParam command, bool& handled) {
    handled = true;
    if (widget_ == nullptr) return 0;
    switch (command) {
        case SC_MINIMIZE: widget_->showMinimized(); break;
        case SC_MAXIMIZE: widget_->showMaximized(); break;
        case SC_RESTORE: widget_->showNormal(); break;
        case SC_CLOSE: Close(IDCANCEL); break;
        default: handled = false; break;
    }
    return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.sType == "click") OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    const std::string& name = msg.pSender->GetName();
    if (name == "closebtn") {
        Close(IDOK);
    } else if (name == "minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (name == "maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    } else if (name == "restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    }
}

WindowImplBase::HitTest WindowImplBase::CaptionHitTest(Point client,
                                                       std::initializer_list<std::string_view> clientClasses) {
    const Size size = GetClientSize();
    const Rect& caption = m_pm.GetCaptionRect();
    if (client.x >= caption.left && client.x < size.cx - caption.right && client.y >= caption.top &&
        client.y < caption.bottom) {
        CControlUI* control = m_pm.FindControl(client);
        if (control == nullptr) return HitTest::Client;
        for (const std::string_view name : clientClasses) {
            if (EqualsNoCase(control->GetClass(), name)) return HitTest::Client;
        }
        return HitTest::Caption;
    }
    return HitTest::Client;
}

WindowImplBase::HitTest WindowImplBase::OnNcHitTest(Point client) {
    const Size size = GetClientSize();
    const Rect& box = m_pm.GetSizeBox();
    if (!IsMaximized() && (box.left > 0 || box.top > 0 || box.right > 0 || box.bottom > 0)) {
        const bool left = client.x < box.left;
        const bool right = client.x >= size.cx - box.right;
        if (client.y < box.top) return left ? HitTest::TopLeft : right ? HitTest::TopRight : HitTest::Top;
        if (client.y >= size.cy - box.bottom) {
            return left ? HitTest::BottomLeft : right ? HitTest::BottomRight : HitTest::Bottom;
        }
        if (left) return HitTest::Left;
        if (right) return HitTest::Right;
    }
    return CaptionHitTest(client, {"ButtonUI", "OptionUI", "TextUI", "EditUI", "CheckBoxUI"});
}

// ---- test and review support -------------------------------------------------

void WindowImplBase::Layout() {
    if (widget_ != nullptr) m_pm.UpdateLayout(GetClientSize());
}

bool WindowImplBase::RenderToPng(const std::string& path) {
    if (widget_ == nullptr) return false;
    Layout();
    return widget_->grab().save(QString::fromStdString(path), "PNG");
}

namespace {

// Sends one mouse event as Qt would deliver it.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void WindowImplBase::SimulateMouseMove(Point point) {
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    SendMouse(widget_, QEvent::MouseMove, local, widget_->mapToGlobal(local), Qt::NoButton, Qt::NoButton);
}

void WindowImplBase::SimulateClick(Point point) {
    if (widget_ == nullptr) return;
    Layout();
    SimulateMouseMove(point);
    // Each step may close the window.
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    const QPointF global = widget_->mapToGlobal(local);
    SendMouse(widget_, QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton);
}

void WindowImplBase::SimulateDoubleClick(Point point) {
    SimulateClick(point);
    if (widget_ == nullptr) return;
    const QPointF local = widget_->FromClient(point);
    const QPointF global = widget_->mapToGlobal(local);
    SendMouse(widget_, QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton);
}

void WindowImplBase::SimulateKey(WParam key) { SendMessage(WM_KEYDOWN, key, 0); }

void WindowImplBase::SimulateDrag(Point from, Point to) {
    if (widget_ == nullptr) return;
    Layout();
    // Global positions are taken before the window moves, as the mouse
    // itself does not move with the window.
    const QPointF start = widget_->FromClient(from);
    const QPointF end = widget_->FromClient(to);
    const QPointF globalStart = widget_->mapToGlobal(start);
    const QPointF globalEnd = globalStart + (end - start);
    SendMouse(widget_, QEvent::MouseButtonPress, start, globalStart, Qt::LeftButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseMove, end, globalEnd, Qt::NoButton, Qt::LeftButton);
    if (widget_ != nullptr) SendMouse(widget_, QEvent::MouseButtonRelease, end, globalEnd, Qt::LeftButton, Qt::NoButton);
}

bool WindowImplBase::ClickControl(std::string_view name) {
    Layout();
    CControlUI* control = m_pm.FindControl(name);
    if (control == nullptr || !control->IsVisible()) return false;
    const Rect& pos = control->GetPos();
    SimulateClick({(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    return true;
}

}  // namespace korvane::toolkit
