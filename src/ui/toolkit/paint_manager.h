#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/geometry.h"
#include "ui/toolkit/notify.h"

namespace korvane::toolkit {

class SkinArchive;

// A font of a window, as a layout's <Font> declares it; controls name fonts
// by their index in the window's list. Without a name it is the system's
// family; its size follows the system's (in points: the system's size times
// scale, plus pointDelta) unless the layout gives it in pixels.
struct FontInfo {
    std::string name;
    int pixels = 0;  // 0: follows the system's size
    double scale = 1;
    double pointDelta = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;

    // A layout's "size": "13" is pixels, "+1" or "-0.5" points more or less
    // than the system's, "120%" a share of the system's; false (and the
    // font unchanged) for anything else.
    bool SetSize(std::string_view size);
};

// One window's controls: the tree, its layout and painting, mouse and key
// routing, focus, timers, option groups, fonts, images, and the delivery
// of notifications to the window.
class CPaintManagerUI {
public:
    struct Host;  // the window system side, set by the window
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // The tree. The manager owns the root and deletes it.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return root_; }
    // The first control of that name, depth first, or nullptr.
    CControlUI* FindControl(std::string_view name) const;
    template <typename T>
    T* FindControl(std::string_view name) const {
        return As<T>(FindControl(name));
    }
    CControlUI* FindControl(Point point) const;
    CControlUI* FindSubControlByName(CControlUI* parent, std::string_view name) const;
    // Every control of that class name (any case), depth first.
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent, std::string_view className) const;

    // Notifications: first the sender's OnNotify handlers, then, unless one
    // of them handled it, every notifier in the order they were added.
    void SendNotify(CControlUI* control, std::string_view type, WParam wParam = 0,
                    LParam lParam = 0);
    void SendNotify(TNotifyUI& msg);
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void AddMessageFilter(IMessageFilterUI* filter);
    void RemoveMessageFilter(IMessageFilterUI* filter);
    // Runs the filters on a message; true when one handled it.
    bool FilterMessage(MessageId message, WParam wParam, LParam lParam, LResult& result);

    // Control timers: the control receives EventType::Timer with the id and
    // sends "timer". Starting a timer that runs already leaves it as it is.
    bool SetTimer(CControlUI* control, unsigned id, unsigned elapseMs);
    bool KillTimer(CControlUI* control, unsigned id);
    void KillTimer(CControlUI* control);
    bool IsTimerRunning(CControlUI* control, unsigned id) const;
    void KillAllTimers();

    CControlUI* GetFocus() const { return focus_; }
    void SetFocus(CControlUI* control);
    // Moves the focus to the next (or previous) control that takes keys.
    void SetNextTabControl(bool forward = true);
    // Tab stops: buttons, options, check boxes and lists that take keys,
    // except the buttons inside list rows (the list is their stop; arrows
    // move between its rows).
    static bool IsTabStop(CControlUI* control);
    // The focus ring shows where keys go: on the focused control once the
    // keyboard was used, until the next mouse click.
    bool ShowsFocusRingOn(const CControlUI* control) const { return focusRingShown_ && control == focus_; }
    Color GetFocusRingColor() const { return focusRingColor_; }
    // The shown, enabled button marked default="true", or nullptr.
    CControlUI* GetDefaultButton() const;
    CControlUI* GetHot() const { return hot_; }

    // Options of one group exclude each other.
    void AddOptionGroup(const std::string& group, CControlUI* control);
    const std::vector<CControlUI*>& GetOptionGroup(const std::string& group);
    void RemoveOptionGroup(const std::string& group, CControlUI* control);

    // Window attributes from the layout's <Window> element.
    Size GetInitSize() const { return initSize_; }
    void SetInitSize(Size size) { initSize_ = size; }
    const Rect& GetCaptionRect() const { return caption_; }
    void SetCaptionRect(const Rect& caption) { caption_ = caption; }
    const Rect& GetSizeBox() const { return sizeBox_; }
    void SetSizeBox(const Rect& sizeBox) { sizeBox_ = sizeBox; }
    Size GetRoundCorner() const { return roundCorner_; }
    void SetRoundCorner(Size corner) { roundCorner_ = corner; }
    Size GetMinInfo() const { return minInfo_; }
    void SetMinInfo(Size size) { minInfo_ = size; }
    Size GetMaxInfo() const { return maxInfo_; }
    void SetMaxInfo(Size size) { maxInfo_ = size; }
    Color GetDefaultFontColor() const { return defaultFontColor_; }
    Color GetDefaultDisabledColor() const { return disabledFontColor_; }
    Color GetDefaultLinkFontColor() const { return linkFontColor_; }
    Color GetDefaultLinkHoverFontColor() const { return linkHoverFontColor_; }
    void SetWindowAttribute(std::string_view name, std::string_view value);

    // Fonts: index -1 (or an unknown index) is the default font.
    int AddFont(const FontInfo& font, bool makeDefault);
    const FontInfo& GetFontInfo(int index) const;
    int GetFontCount() const { return static_cast<int>(fonts_.size()); }
    // The size a text takes in a font; width 0 means one line.
    Size MeasureText(std::string_view text, int font, int width = 0) const;

    // Attributes every control of a kind starts with (<Default>), and named
    // attribute lists (<Style>) that a control takes with style="name".
    void AddDefaultAttributeList(const std::string& controlKind, const std::string& list);
    std::string GetDefaultAttributeList(std::string_view controlKind) const;
    void AddStyle(const std::string& name, const std::string& list);
    std::string GetStyle(std::string_view name) const;

    // Where images come from.
    void SetSkinArchive(std::shared_ptr<const SkinArchive> archive);
    const SkinArchive* GetSkinArchive() const { return archive_.get(); }

    // Painting. Invalidate may be called from any thread.
    void Invalidate();
    void NeedUpdate();
    // Lays out the tree for the client size when something changed.
    void UpdateLayout(Size clientSize);
    Size GetClientSize() const { return clientSize_; }
    void Paint(PaintContext& context, const Rect& dirty);

    // Mouse and keys, in client coordinates (called by the window).
    void OnMouseMove(Point point, std::uint16_t keyState);
    void OnMouseLeave();
    void OnButtonDown(Point point, bool right = false);
    void OnButtonUp(Point point);
    void OnDoubleClick(Point point);
    // The wheel's turn in eighths of a degree (120 a notch), and the pixels
    // of a device that reports them (then the turn is not used).
    void OnWheel(Point point, Point angle, Point pixels = {});
    // Returns true when a control took the key. Tab moves the focus; Enter
    // goes to the focused button, else to the default button, else to the
    // focused control.
    bool OnKeyDown(WParam key);

    // The lock that guards what workers may change (see CControlUI).
    std::recursive_mutex& UiLock() const { return uiLock_; }
    // The control is going away: forget every reference to it.
    void ReapObjects(CControlUI* control);

    Host* GetHost() const { return host_.get(); }
    void SetHost(std::unique_ptr<Host> host);
    // True on the thread that runs the window.
    bool IsWindowThread() const;

private:
    void DeliverTimer(CControlUI* control, unsigned id);
    static std::uint64_t NowMs();

    CControlUI* root_ = nullptr;
    std::vector<INotifyUI*> notifiers_;
    std::vector<IMessageFilterUI*> filters_;
    std::map<std::string, std::vector<CControlUI*>> optionGroups_;
    CControlUI* focus_ = nullptr;
    CControlUI* hot_ = nullptr;
    CControlUI* capture_ = nullptr;
    Size initSize_;
    Rect caption_;
    Rect sizeBox_;
    Size roundCorner_;
    Size minInfo_;
    Size maxInfo_;
    Size clientSize_;
    // Set by workers too (a control shown or hidden).
    std::atomic<bool> needLayout_ = true;
    Color defaultFontColor_ = 0xFF000000;
    Color disabledFontColor_ = 0xFFA7A6AA;
    Color linkFontColor_ = 0xFF0000FF;
    Color linkHoverFontColor_ = 0xFFD3215F;
    Color focusRingColor_ = 0xFF0B3D91;
    bool focusRingShown_ = false;
    std::vector<FontInfo> fonts_;
    int defaultFont_ = -1;
    std::map<std::string, std::string, std::less<>> defaults_;
    std::map<std::string, std::string, std::less<>> styles_;
    std::shared_ptr<const SkinArchive> archive_;
    std::unique_ptr<Host> host_;
    mutable std::recursive_mutex uiLock_;
    std::uint64_t lastClickMs_ = 0;
    // The wheel's turn short of a whole notch.
    Point wheelRemainder_;
    struct Timers;
    std::unique_ptr<Timers> timers_;
};

}  // namespace korvane::toolkit
