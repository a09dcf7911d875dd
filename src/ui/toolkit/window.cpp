// The window base: a window's life from its layout to its last message,
// the dispatch of its messages and its default answers.

#include "ui/toolkit/window.h"

#include <QApplication>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/host_widget.h"
#include "ui/toolkit/message_queue.h"
#include "ui/toolkit/skin_archive.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {
namespace {

// The span lives in a function-local static, so it is ready before any window reads it, whatever
// order statics start in. The span does not own the bytes it views.
std::span<const std::byte>& ResourceZip() {
    static std::span<const std::byte> bytes;
    return bytes;
}

}  // namespace

WindowImplBase::WindowImplBase() { EnsureApplication(); }

WindowImplBase::~WindowImplBase() {
    // Runs only while a widget still exists; after FinishDestroy widget_ is null and this is
    // skipped. The handle is unregistered first so later posts fail, then the widget is cut loose
    // from this window and deleted.
    if (widget_ != nullptr) {
        UnregisterWindow(handle_);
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
    // The archive is shared by every window that uses the default. It is reopened only when
    // SetResourceZip pointed at bytes with a different start.
    if (ResourceZip().data() != opened) {
        opened = ResourceZip().data();
        archive = SkinArchive::Open(ResourceZip());
    }
    return archive;
}

bool WindowImplBase::Create(WindowImplBase* parent, const std::string& title, int x, int y, int cx, int cy) {
    // Refuses a second Create while the window exists or its widget still remains.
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
    // A popup style wins. Otherwise a window with a parent widget becomes a dialog of it, and one
    // without becomes a top-level window.
    flags |= style.popup ? Qt::Popup : parentWidget != nullptr ? Qt::Dialog : Qt::Window;
    widget_ = new HostWidget(this, parentWidget, flags);
    SetWindowTitle(title);
    widget_->setObjectName(QString::fromStdString(GetWindowClassName()));
    UseProgramIcon(*archive);
    m_pm.SetHost(MakePaintManagerHost(widget_));
    m_pm.SetSkinArchive(archive);

    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFolder() + GetSkinFile(), *archive, this, &m_pm);
    // On a failed layout, the setup so far is undone in the destructor's order. created_ stays
    // false and widget_ null, so Create can be called again.
    if (root == nullptr) {
        lastError_ = builder.GetLastError();
        widget_->Detach();
        delete widget_;
        widget_ = nullptr;
        m_pm.SetHost(nullptr);
        return false;
    }
    m_pm.AttachDialog(root);
    // Round corners are drawn smooth where windows can be translucent;
    // elsewhere a window mask cuts them.
    const Size corner = m_pm.GetRoundCorner();
    if ((corner.cx > 0 || corner.cy > 0) && TranslucentWindowsAvailable())
        widget_->setAttribute(Qt::WA_TranslucentBackground);
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);

    // A zero cx or cy takes the layout's initial size. The size limits are applied before the
    // geometry, and each side is at least 1 pixel.
    const Size size = (cx > 0 && cy > 0) ? Size{cx, cy} : m_pm.GetInitSize();
    ApplySizeLimits();
    widget_->setGeometry(x, y, std::max(size.cx, 1), std::max(size.cy, 1));

    // The handle is registered before Layout and InitWindow, so messages posted from InitWindow
    // reach the window.
    handle_ = RegisterWindow(widget_);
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
    // Popups and the offscreen platform are neither raised nor activated.
    if (takeFocus && !GetWindowStyle().popup && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        widget_->raise();
        widget_->activateWindow();
    }
    // The first show lays out again, because the size may have changed since Create, and sends
    // "windowinit" once; later shows send nothing.
    if (!initSent_) {
        initSent_ = true;
        Layout();
        m_pm.SendNotify(m_pm.GetRoot(), "windowinit");
    }
}

bool WindowImplBase::IsWindowVisible() const { return created_ && widget_->isVisible(); }

void WindowImplBase::Close(int result) {
    // Posting instead of dispatching lets Close run from any thread and lets the current message
    // finish before the window goes.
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
    // A window lost with its parent reports IDCANCEL.
    FinishDestroy(IDCANCEL);
}

void WindowImplBase::FinishDestroy(int result) {
    // created_ is cleared and the handle unregistered first, so later posts fail. Then timers stop
    // and the modal loop ends with the result. OnFinalMessage comes last because the window may
    // delete itself there, after which no member may be touched.
    created_ = false;
    UnregisterWindow(handle_);
    m_pm.KillAllTimers();
    widget_ = nullptr;
    m_pm.SetHost(nullptr);
    EndModal(result);
    OnFinalMessage();
}

bool WindowImplBase::IsMaximized() const { return widget_ != nullptr && widget_->isMaximized(); }

bool WindowImplBase::IsMinimized() const { return widget_ != nullptr && widget_->isMinimized(); }

void WindowImplBase::EnableWindow(bool enabled) {
    if (widget_ != nullptr) widget_->setEnabled(enabled);
}

// Qt counts every open pop-up as active; the active window here is the one
// the desktop made active.
bool WindowImplBase::IsActiveWindow() const { return widget_ != nullptr && QApplication::activeWindow() == widget_; }

LResult WindowImplBase::SendMessage(MessageId message, WParam wParam, LParam lParam) {
    return Dispatch(message, wParam, lParam);
}

LResult WindowImplBase::Dispatch(MessageId message, WParam wParam, LParam lParam) {
    LResult result = 0;
    // Messages pass through the filters first (this window registered itself in Create), then
    // HandleMessage, then the defaults below. Any stage that handles a message ends the chain.
    if (m_pm.FilterMessage(message, wParam, lParam, result)) return result;
    bool handled = false;
    result = HandleMessage(message, wParam, lParam, handled);
    if (handled) return result;
    switch (message) {
        case WM_CLOSE:
            // The close result travels in wParam.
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
    // Starts out handled and is cleared for unknown commands, so callers can tell the two cases
    // apart even though the result is 0 either way.
    handled = true;
    if (widget_ == nullptr) return 0;
    switch (command) {
        case SC_MINIMIZE: widget_->showMinimized(); break;
        case SC_MAXIMIZE: widget_->showMaximized(); break;
        case SC_RESTORE: widget_->showNormal(); break;
        // Posts the close instead of destroying the window at once.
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
    // The caption band runs from caption.left to caption.right pixels short of the right edge, and
    // from caption.top to caption.bottom. Example: width 800 and caption {0,0,120,32} give x
    // 0..679 and y 0..31.
    if (client.x >= caption.left && client.x < size.cx - caption.right && client.y >= caption.top &&
        client.y < caption.bottom) {
        CControlUI* control = m_pm.FindControl(client);
        if (control == nullptr) return HitTest::Client;
        for (const std::string_view name : clientClasses) {
            // Class names are compared without case.
            if (EqualsNoCase(control->GetClass(), name)) return HitTest::Client;
        }
        return HitTest::Caption;
    }
    return HitTest::Client;
}

WindowImplBase::HitTest WindowImplBase::OnNcHitTest(Point client) {
    const Size size = GetClientSize();
    const Rect& box = m_pm.GetSizeBox();
    // Sizing borders are checked first, and only while not maximised; an all-zero size box turns
    // them off. Corners combine the row and column tests: a point within box.left of the left edge
    // and box.top of the top is TopLeft.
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

void WindowImplBase::Layout() {
    // Does nothing before Create or after the widget is gone.
    if (widget_ != nullptr) m_pm.UpdateLayout(GetClientSize());
}

}  // namespace korvane::toolkit
