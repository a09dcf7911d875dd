#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/toolkit/geometry.h"
#include "ui/toolkit/notify.h"
#include "ui/toolkit/paint_context.h"

namespace korvane::toolkit {

class CPaintManagerUI;
std::recursive_mutex& ManagerLock(const CPaintManagerUI& manager);

// How FindControl walks the tree.
inline constexpr unsigned UIFIND_ALL = 0;
inline constexpr unsigned UIFIND_VISIBLE = 0x1;
inline constexpr unsigned UIFIND_ENABLED = 0x2;
inline constexpr unsigned UIFIND_HITTEST = 0x4;
inline constexpr unsigned UIFIND_ME_FIRST = 0x8;

// The base of every control: a windowless rectangle of a window with a
// name, a text and the attributes the layouts give it.
//
// Thread rule: a control belongs to its window's thread. A worker may call
// SetText, SetToolTip, SetVisible, SetEnabled, SetTextColor and (on progress
// bars) SetValue; the change is drawn by the window's thread. Everything
// else happens on the window's thread.
class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The kind, as "ButtonUI", and the interface names it answers to
    // ("Button", "Label", "Control"): nullptr for any other name.
    virtual std::string GetClass() const;
    virtual void* GetInterface(std::string_view name);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    virtual std::string GetText() const;
    virtual void SetText(const std::string& text);
    std::string GetToolTip() const;
    void SetToolTip(const std::string& text);
    const std::string& GetUserData() const { return userData_; }
    void SetUserData(std::string data) { userData_ = std::move(data); }
    std::uintptr_t GetTag() const { return tag_; }
    void SetTag(std::uintptr_t tag) { tag_ = tag; }

    // Visible means: set visible, and not hidden by its place (a page of a
    // tab layout that is not shown, a row of a collapsed tree node).
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    bool IsOwnVisible() const { return visible_; }
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enabled = true);
    bool IsMouseEnabled() const { return mouseEnabled_; }
    void SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    bool IsKeyboardEnabled() const { return keyboardEnabled_; }
    void SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    bool IsFocused() const { return focused_; }
    void SetFocus();
    bool IsFloat() const { return float_; }
    void SetFloat(bool value);

    // Position in window coordinates, set by the parent's layout.
    const Rect& GetPos() const { return pos_; }
    virtual void SetPos(const Rect& pos);
    int GetWidth() const { return pos_.Width(); }
    int GetHeight() const { return pos_.Height(); }
    // A floating control's place relative to its parent ("pos").
    const Rect& GetFloatPos() const { return floatPos_; }
    void SetFloatPos(const Rect& pos);
    const Rect& GetPadding() const { return padding_; }
    void SetPadding(const Rect& padding);
    int GetFixedWidth() const { return fixedSize_.cx; }
    void SetFixedWidth(int width);
    int GetFixedHeight() const { return fixedSize_.cy; }
    void SetFixedHeight(int height);
    int GetMinWidth() const { return minSize_.cx; }
    int GetMaxWidth() const { return maxSize_.cx; }
    int GetMinHeight() const { return minSize_.cy; }
    int GetMaxHeight() const { return maxSize_.cy; }
    void SetMinWidth(int width);
    void SetMaxWidth(int width);
    void SetMinHeight(int height);
    void SetMaxHeight(int height);
    // The size the control wants inside the available space; 0 in a
    // direction means "share what is left".
    virtual Size EstimateSize(Size available);

    Color GetBkColor() const { return bkColor_; }
    void SetBkColor(Color color);
    Color GetBorderColor() const { return borderColor_; }
    void SetBorderColor(Color color);
    int GetBorderSize() const { return borderSize_; }
    void SetBorderSize(int size);
    const std::string& GetBkImage() const { return bkImage_; }
    void SetBkImage(std::string image);
    const std::string& GetForeImage() const { return foreImage_; }
    void SetForeImage(std::string image);

    CControlUI* GetParent() const { return parent_; }
    CPaintManagerUI* GetManager() const { return manager_; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);

    // Depth-first search; the predicate picks the control.
    using FindPredicate = std::function<bool(CControlUI*)>;
    virtual CControlUI* FindControl(const FindPredicate& predicate, unsigned flags);
    // The topmost control at a point that takes the mouse, or nullptr.
    virtual CControlUI* FindControlAt(Point point);

    // Layout attributes by name, as the layouts write them.
    virtual void SetAttribute(std::string_view name, std::string_view value);
    void ApplyAttributeList(std::string_view list);

    // What a click does: buttons send "click", options change their state.
    virtual bool Activate();
    // Delivers an event: the control's own handlers, then DoEvent.
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    virtual void DoPaint(PaintContext& context, const Rect& dirty);
    // Everything but the border, which a container draws over its children.
    void PaintContent(PaintContext& context);
    // Called once the control has its window.
    virtual void DoInit() {}

    void Invalidate();
    // The control's size may have changed: lay out its parent again.
    void NeedParentUpdate();
    void NeedUpdate();

    // Handlers of this control's notifications (see NotifySource).
    NotifySource OnNotify;
    // Handlers that see the control's events first; returning false stops one.
    std::function<bool(TEventUI&)> OnEvent;

protected:
    virtual void PaintBkColor(PaintContext& context);
    virtual void PaintBkImage(PaintContext& context);
    virtual void PaintStatusImage(PaintContext& context);
    virtual void PaintText(PaintContext& context);
    virtual void PaintBorder(PaintContext& context);
    // Drawn last, over the border, while the control has the keyboard focus.
    void PaintFocusRing(PaintContext& context);

    // Worker threads may change these while the window paints; the window's
    // lock guards them (see the thread rule above).
    std::string LockedText() const;
    // Runs the access under the window's lock (no lock before the control
    // has a window).
    template <typename Access>
    auto Locked(Access access) const;

    CPaintManagerUI* manager_ = nullptr;
    CControlUI* parent_ = nullptr;
    std::string name_;
    std::string text_;
    std::string toolTip_;
    std::string userData_;
    std::uintptr_t tag_ = 0;
    bool visible_ = true;
    bool internVisible_ = true;
    bool enabled_ = true;
    bool mouseEnabled_ = true;
    bool keyboardEnabled_ = true;
    bool focused_ = false;
    bool float_ = false;
    Rect pos_;
    Rect floatPos_;
    Rect padding_;
    Size fixedSize_;
    Size minSize_;
    Size maxSize_{9999, 9999};
    Color bkColor_ = 0;
    Color borderColor_ = 0;
    Color focusBorderColor_ = 0;
    int borderSize_ = 0;
    Size borderRound_;
    std::string bkImage_;
    std::string foreImage_;
};

template <typename Access>
auto CControlUI::Locked(Access access) const {
    std::unique_lock<std::recursive_mutex> lock;
    if (manager_ != nullptr) lock = std::unique_lock(ManagerLock(*manager_));
    return access();
}

// The control as a kind, or nullptr: As<CButtonUI>(control).
template <typename T>
T* As(CControlUI* control) {
    return dynamic_cast<T*>(control);
}

}  // namespace korvane::toolkit
