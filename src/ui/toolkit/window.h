#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/toolkit/dialog_builder.h"
#include "ui/toolkit/messages.h"
#include "ui/toolkit/notify.h"
#include "ui/toolkit/paint_manager.h"

class QAccessibleInterface;

namespace korvane::toolkit {

class SkinArchive;
class HostWidget;

// Names a window for posting messages; 0 is no window. A handle outlives
// its window: posting to a closed window does nothing.
using WindowHandle = std::uint64_t;

// Posts a message into the window's queue; it is handled on the window's
// thread, after the messages posted before it. Safe from any thread; false
// when the window no longer exists.
bool PostMessage(WindowHandle window, MessageId message, WParam wParam = 0, LParam lParam = 0);

// The title of a window that names none, and the program's icon in the
// skin at one and two device pixels per pixel.
inline constexpr const char* kProgramName = "Korvane";
inline constexpr const char* kProgramIconFile = "app_icon.png";
inline constexpr const char* kProgramIconFile2x = "app_icon@2x.png";

// Pixels of a picture, row by row: premultiplied 0xAARRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The base of every window: a top-level window without a system frame whose
// content is the control tree of a skin layout. The derived window names
// its layout and answers notifications and messages.
//
// Life: Create builds the tree from the layout (InitWindow follows);
// showing the window the first time sends "windowinit"; Close (from any
// thread) ends it: the window disappears, a modal run returns the close
// result, and OnFinalMessage is called last (a window may delete itself
// there).
class WindowImplBase : public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;
    WindowImplBase(const WindowImplBase&) = delete;
    WindowImplBase& operator=(const WindowImplBase&) = delete;

    // Builds the window. A size of 0 takes the layout's "size"; an empty
    // title is the program's name. False (with GetLastError) when the layout
    // cannot be read. The first skin with the program's icon makes it every
    // window's icon.
    bool Create(WindowImplBase* parent, const std::string& title, int x = 0, int y = 0, int cx = 0, int cy = 0);
    bool IsCreated() const { return created_; }
    const std::string& GetLastError() const { return lastError_; }
    WindowHandle GetHWND() const { return handle_; }
    WindowImplBase* GetParentWindow() const { return parent_; }

    void ShowWindow(bool show = true, bool takeFocus = true);
    // The title the desktop shows (task switcher, task bar); empty is the
    // program's name.
    void SetWindowTitle(const std::string& title);
    std::string GetWindowTitle() const;
    // Sizes of the window's icon, in pixels.
    std::vector<Size> GetWindowIconSizes() const;
    bool IsWindowVisible() const;
    // Shows the window and runs a message loop until it closes; returns the
    // close result (-1 when the window was not created).
    int ShowModal();
    // Closes the window with a result; safe from any thread.
    void Close(int result = IDOK);
    void CenterWindow();
    // Window rectangle in screen coordinates.
    Rect GetWindowRect() const;
    void MoveWindow(int x, int y);
    void ResizeClient(int cx, int cy);
    Size GetClientSize() const;
    bool IsMaximized() const;
    bool IsMinimized() const;
    // A disabled window takes no mouse or keys.
    void EnableWindow(bool enabled);
    // True while the window has the keyboard (the active window).
    bool IsActiveWindow() const;
    // A point of the client area on the screen.
    Point ClientToScreen(Point client) const;
    // The part of the screen at a point that windows may use (without
    // panels and docks), in screen coordinates.
    static Rect WorkAreaAt(Point screenPoint);
    // Where a pop-up of this window (a sub-menu of a menu) can go and be
    // seen whole, in the coordinates windows are placed in: the work area
    // at the point; where the window system does not tell a window where
    // it is on the screen and places pop-ups relative to their parent
    // (Wayland), the rectangle of the window that owns the pop-ups, the
    // one area known to be on the screen.
    Rect PopupAreaAt(Point screenPoint) const;

    // The window's shape (its rounded corners) as one span per row of the
    // client area, in client coordinates.
    std::vector<RowSpan> GetShapeSpans() const;

    // A margin around the window that shows a picture, such as a drop
    // shadow. The system's window grows by the margin on each side; the
    // window itself (client coordinates, GetWindowRect, MoveWindow) stays
    // where it is. While the window is maximised the margin is left out.
    // Only where the desktop shows translucent windows, and only before the
    // window is first shown; false otherwise.
    bool SetOuterMargin(const Rect& margin);
    Rect GetOuterMargin() const;
    // What the margin shows; origin is the picture's top-left in client
    // coordinates (negative to reach into the margin). The window's own area
    // is drawn over it.
    void SetOuterPicture(Picture picture, Point origin);
    const Picture& GetOuterPicture() const;
    // Whether windows can have translucent parts here: desktops with a
    // compositor, and offscreen drawing.
    static bool TranslucentWindowsAvailable();

    // Handles a message now, on the window's thread.
    LResult SendMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);
    bool PostMessage(MessageId message, WParam wParam = 0, LParam lParam = 0) {
        return toolkit::PostMessage(handle_, message, wParam, lParam);
    }

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    template <typename T = CControlUI>
    T* FindControl(std::string_view name) {
        return m_pm.FindControl<T>(name);
    }

    // The skin archive every window reads when it names no other: the zip
    // image inside the program.
    static void SetResourceZip(std::span<const std::byte> bytes);

    // What a point of the client area is to the window frame.
    enum class HitTest { Client, Caption, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

    // ---- test and review support ----
    // Lays out the controls for the current size now.
    void Layout();
    // Draws the window into a PNG file (works without a display).
    bool RenderToPng(const std::string& path);
    // Draws the window into a picture of device pixels (ARGB).
    Picture Render();
    // Mouse and keys as if the user used them, in client coordinates.
    void SimulateClick(Point point);
    void SimulateDoubleClick(Point point);
    void SimulateMouseMove(Point point);
    void SimulateKey(WParam key);
    // A wheel's turn in eighths of a degree (120 a notch), and pixels as a
    // touchpad reports them.
    void SimulateWheel(Point point, Point angle, Point pixels = {});
    // Shift+Tab, as the keyboard delivers it (a key of its own).
    void SimulateBackTab();
    // Presses the left button at one point, moves to another and lets go.
    void SimulateDrag(Point from, Point to);
    HitTest HitTestAt(Point client) { return OnNcHitTest(client); }
    // Clicks a control through the mouse path; false when it is not shown.
    bool ClickControl(std::string_view name);

    // Called with each window whose modal loop has started (nested loops
    // included), while the observer lives. For tests: close a modal window,
    // render it, press its buttons.
    class ScopedModalObserver {
    public:
        explicit ScopedModalObserver(std::function<void(WindowImplBase&)> observer);
        ~ScopedModalObserver();
        ScopedModalObserver(const ScopedModalObserver&) = delete;
        ScopedModalObserver& operator=(const ScopedModalObserver&) = delete;
    };

protected:
    // How the window system treats the window.
    struct WindowStyle {
        // A menu of its owner (the parent window): placed by the window
        // system relative to the owner, it has the mouse and the keys while
        // it is open, and a pop-up of another pop-up leaves that one open.
        // A press outside every open pop-up sends SC_CLOSE to the topmost.
        bool popup = false;
    };
    virtual WindowStyle GetWindowStyle() const { return {}; }
    virtual std::string GetWindowClassName() const = 0;
    // The layout's path in the skin: GetSkinFolder() + GetSkinFile().
    virtual std::string GetSkinFolder() { return std::string(); }
    virtual std::string GetSkinFile() = 0;
    // Where the layout comes from; by default the archive of SetResourceZip.
    virtual std::shared_ptr<const SkinArchive> GetSkinArchive();
    // The program's own control kinds.
    CControlUI* CreateControl(std::string_view) override { return nullptr; }
    // After the tree is built, before the window shows.
    virtual void InitWindow() {}
    // The notification sink; "click" goes to OnClick.
    void Notify(TNotifyUI& msg) override;
    // Title-bar buttons: closebtn closes, minbtn, maxbtn and restorebtn
    // minimise, maximise and restore.
    virtual void OnClick(TNotifyUI& msg);
    // Message filter: sees every message first.
    LResult MessageHandler(MessageId message, WParam wParam, LParam lParam, bool& handled) override;
    // The window's own messages (1025 and up, WM_DEVICECHANGE, ...).
    virtual LResult HandleMessage(MessageId message, WParam wParam, LParam lParam, bool& handled);
    // SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE.
    virtual LResult OnSysCommand(WParam command, bool& handled);
    // The last call on a closed window.
    virtual void OnFinalMessage() {}

    // Default: sizing borders (when the layout has a "sizebox" and the window
    // is not maximised), then the caption band, except over buttons,
    // options, texts, edits and check boxes.
    virtual HitTest OnNcHitTest(Point client);
    // The caption rule with a list of class names that keep the mouse.
    HitTest CaptionHitTest(Point client, std::initializer_list<std::string_view> clientClasses);

    CPaintManagerUI m_pm;

private:
    friend class HostWidget;
    friend QAccessibleInterface* AccessibleWindow(WindowImplBase& window);
    struct ModalState;
    LResult Dispatch(MessageId message, WParam wParam, LParam lParam);
    void DestroyWindow(int result);
    // The widget was deleted with its owner's.
    void WidgetDestroyed();
    // What closing does once the widget is gone or going.
    void FinishDestroy(int result);
    // Ends the window's modal loop, if it runs one, with the close result.
    void EndModal(int result);
    // Minimum and maximum sizes of the layout, with the outer margin.
    void ApplySizeLimits();
    static void UseProgramIcon(const SkinArchive& archive);

    WindowImplBase* parent_ = nullptr;
    HostWidget* widget_ = nullptr;
    WindowHandle handle_ = 0;
    bool created_ = false;
    bool initSent_ = false;
    ModalState* modal_ = nullptr;
    std::string lastError_;
};

// The Qt application the windows need, made on first use when the program
// did not make one (tests, tools).
void EnsureApplication();
// Runs the main message loop until PostQuitMessage; returns its code.
int RunMessageLoop();
void PostQuitMessage(int code);
// Runs the message loop until done() is true or the time is up; returns
// done(). For tests and for waiting on workers without freezing windows.
bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace korvane::toolkit
