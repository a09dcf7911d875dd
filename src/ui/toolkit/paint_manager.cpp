/*
 * Holds one window's control tree and routes everything to it: it finds controls by name, point or
 * class, sends mouse, wheel and key input to the captured, hovered or focused control, and
 * delivers notifications to the sender first and then to a copy of the registered notifiers.
 * Control timers are Qt timers of one Timers object, mapped both ways between (control, id) and
 * Qt's timer id. Layout is lazy: NeedUpdate marks it, and UpdateLayout, called by the window and
 * before each hit test, places the root only when marked or resized; layout and painting hold the
 * UI lock. ReapObjects must run for a departing control so focus, hot, capture, root and its
 * timers forget it. Font size parsing, Qt font building and skin image lookup complete the file.
 */
#include "ui/toolkit/paint_manager.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QWidget>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <charconv>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/markup_text.h"
#include "ui/toolkit/qt_resources.h"
#include "ui/toolkit/skin_archive.h"
#include "ui/toolkit/window_host.h"

namespace korvane::toolkit {

// Control timers run as Qt timers of one object per window.
struct CPaintManagerUI::Timers : QObject {
    explicit Timers(CPaintManagerUI& owner) : manager(owner) {}
    // Only ids still in byQtId are delivered, so an event for a timer already killed is dropped.
    void timerEvent(QTimerEvent* event) override {
        const auto found = byQtId.find(event->timerId());
        if (found != byQtId.end()) manager.DeliverTimer(found->second.first, found->second.second);
    }
    CPaintManagerUI& manager;
    // Kept in step with byQtId: SetTimer adds to both and KillTimer removes from both, so each
    // (control, id) pair has at most one Qt timer.
    std::map<std::pair<CControlUI*, unsigned>, int> byControl;
    std::map<int, std::pair<CControlUI*, unsigned>> byQtId;
};

namespace {

// The system's font, for windows whose layouts declare none.
const FontInfo kFallbackFont;

}  // namespace

CPaintManagerUI::CPaintManagerUI() : timers_(std::make_unique<Timers>(*this)) {}

// Every Qt timer is stopped before the tree is deleted; timers_ itself is destroyed after this
// body, as a member.
CPaintManagerUI::~CPaintManagerUI() {
    KillAllTimers();
    delete root_;
    root_ = nullptr;
}

// A null root is refused and the current tree stays. Otherwise the old root is deleted and focus,
// hot and capture, which pointed into it, are cleared; NeedUpdate makes the next UpdateLayout
// place the new tree even when the size did not change.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (root == nullptr) return false;
    delete root_;
    focus_ = hot_ = capture_ = nullptr;
    root_ = root;
    root_->SetManager(this, nullptr, true);
    NeedUpdate();
    return true;
}

void CPaintManagerUI::SetHost(std::unique_ptr<Host> host) { host_ = std::move(host); }

bool CPaintManagerUI::IsWindowThread() const {
    // Without a host: true when no application exists yet, or on the application's main thread.
    if (host_ != nullptr) return host_->IsWindowThread();
    return QCoreApplication::instance() == nullptr ||
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

CControlUI* CPaintManagerUI::FindControl(std::string_view name) const {
    // An empty name finds nothing rather than the first unnamed control.
    if (root_ == nullptr || name.empty()) return nullptr;
    return root_->FindControl([name](CControlUI* control) { return control->GetName() == name; },
                              UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(Point point) const {
    return root_ != nullptr ? root_->FindControlAt(point) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, std::string_view name) const {
    if (parent == nullptr) return nullptr;
    return parent->FindControl([name](CControlUI* control) { return control->GetName() == name; },
                               UIFIND_ME_FIRST);
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent,
                                                                 std::string_view className) const {
    std::vector<CControlUI*> found;
    if (parent == nullptr) return found;
    parent->FindControl(
        [&](CControlUI* control) {
            if (EqualsNoCase(control->GetClass(), className)) found.push_back(control);
            return false;
        },
        UIFIND_ME_FIRST);
    return found;
}

std::uint64_t CPaintManagerUI::NowMs() {
    // A steady clock, so timestamps never go backwards when the wall clock is changed.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void CPaintManagerUI::SendNotify(CControlUI* control, std::string_view type, WParam wParam,
                                 LParam lParam) {
    TNotifyUI msg;
    msg.sType = std::string(type);
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg) {
    msg.dwTimestamp = NowMs();
    // When the sender's OnNotify returns true, no notifier sees the message.
    if (msg.pSender != nullptr && msg.pSender->OnNotify(msg)) return;
    // A copy: a notifier may remove itself or close the window.
    const std::vector<INotifyUI*> notifiers = notifiers_;
    for (INotifyUI* notifier : notifiers) notifier->Notify(msg);
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    // Duplicates are ignored, so a notifier is called once per message; the pointers are not
    // owned.
    if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) {
        notifiers_.push_back(notifier);
    }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), notifier), notifiers_.end());
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

bool CPaintManagerUI::FilterMessage(MessageId message, WParam wParam, LParam lParam, LResult& result) {
    // Filters run in the order added; the first that sets handled stops the chain. When none
    // handles the message, result holds the last filter's return value.
    const std::vector<IMessageFilterUI*> filters = filters_;
    for (IMessageFilterUI* filter : filters) {
        bool handled = false;
        result = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) return true;
    }
    return false;
}

bool CPaintManagerUI::SetTimer(CControlUI* control, unsigned id, unsigned elapseMs) {
    if (control == nullptr) return false;
    const auto key = std::make_pair(control, id);
    // A pair already running returns false and keeps its old interval.
    if (timers_->byControl.count(key) != 0) return false;
    // An interval of 0 becomes 1 ms; Qt's startTimer returns 0 when it cannot start a timer.
    const int qtId = timers_->startTimer(static_cast<int>(std::max(elapseMs, 1u)));
    if (qtId == 0) return false;
    timers_->byControl[key] = qtId;
    timers_->byQtId[qtId] = key;
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, unsigned id) {
    const auto found = timers_->byControl.find({control, id});
    if (found == timers_->byControl.end()) return false;
    timers_->killTimer(found->second);
    timers_->byQtId.erase(found->second);
    timers_->byControl.erase(found);
    return true;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    // The ids are gathered first because KillTimer(control, id) erases from byControl, which would
    // break the loop over it.
    std::vector<unsigned> ids;
    for (const auto& [key, qtId] : timers_->byControl) {
        if (key.first == control) ids.push_back(key.second);
    }
    for (const unsigned id : ids) KillTimer(control, id);
}

void CPaintManagerUI::KillAllTimers() {
    for (const auto& [qtId, key] : timers_->byQtId) timers_->killTimer(qtId);
    timers_->byQtId.clear();
    timers_->byControl.clear();
}

bool CPaintManagerUI::IsTimerRunning(CControlUI* control, unsigned id) const {
    return timers_->byControl.count({control, id}) != 0;
}

void CPaintManagerUI::DeliverTimer(CControlUI* control, unsigned id) {
    TEventUI event;
    // wParam carries the control's own timer id, not Qt's.
    event.Type = EventType::Timer;
    event.pSender = control;
    event.wParam = id;
    event.dwTimestamp = NowMs();
    control->Event(event);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == focus_) return;
    // focus_ is cleared before the old control's KillFocus event and "killfocus" notification, so
    // their handlers see no focused control.
    if (focus_ != nullptr) {
        CControlUI* old = focus_;
        focus_ = nullptr;
        TEventUI event{EventType::KillFocus, old};
        old->Event(event);
        SendNotify(old, "killfocus");
    }
    // Only a visible, enabled control of this manager takes the focus; anything else, nullptr
    // included, leaves no control focused.
    if (control != nullptr && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
        focus_ = control;
        TEventUI event{EventType::SetFocus, control};
        control->Event(event);
        if (host_ != nullptr) host_->FocusMoved(control);
        SendNotify(control, "setfocus");
    }
}

bool CPaintManagerUI::IsTabStop(CControlUI* control) {
    // A stop needs both keys and mouse enabled; lists qualify, other non-buttons never do, and a
    // button with a ListItem ancestor does not.
    if (control == nullptr || !control->IsKeyboardEnabled() || !control->IsMouseEnabled()) return false;
    if (control->GetInterface("List") != nullptr) return true;
    if (control->GetInterface("Button") == nullptr) return false;
    for (CControlUI* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (parent->GetInterface("ListItem") != nullptr) return false;
    }
    return true;
}

void CPaintManagerUI::SetNextTabControl(bool forward) {
    if (root_ == nullptr) return;
    std::vector<CControlUI*> order;
    // Stops are gathered depth first among visible, enabled controls, which gives the tab order.
    root_->FindControl(
        [&order](CControlUI* control) {
            if (IsTabStop(control)) order.push_back(control);
            return false;
        },
        UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (order.empty()) return;
    // A focused list row counts as its list.
    CControlUI* current = focus_;
    // Climbs from the focused control to the nearest ancestor that is a stop, so a focused row
    // inside a list counts as that list.
    while (current != nullptr && std::find(order.begin(), order.end(), current) == order.end()) {
        current = current->GetParent();
    }
    const auto found = std::find(order.begin(), order.end(), current);
    std::size_t index;
    // No focused stop: forward starts at the first, backward at the last. With four stops and the
    // focus at index 3, forward gives (3+1)%4 = 0; at index 0, backward gives (0+4-1)%4 = 3.
    if (found == order.end()) {
        index = forward ? 0 : order.size() - 1;
    } else {
        const std::size_t at = static_cast<std::size_t>(found - order.begin());
        index = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
    }
    // Set before SetFocus so the newly focused control already paints its ring.
    focusRingShown_ = true;
    SetFocus(order[index]);
    Invalidate();
}

CControlUI* CPaintManagerUI::GetDefaultButton() const {
    if (root_ == nullptr) return nullptr;
    // The first match in depth-first order wins when several buttons are marked default.
    return root_->FindControl(
        [](CControlUI* control) {
            const auto* button = As<CButtonUI>(control);
            return button != nullptr && button->IsDefault();
        },
        UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
}

void CPaintManagerUI::AddOptionGroup(const std::string& group, CControlUI* control) {
    auto& members = optionGroups_[group];
    if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

const std::vector<CControlUI*>& CPaintManagerUI::GetOptionGroup(const std::string& group) {
    // operator[] creates an empty group for an unknown name, so this is not const.
    return optionGroups_[group];
}

void CPaintManagerUI::RemoveOptionGroup(const std::string& group, CControlUI* control) {
    const auto found = optionGroups_.find(group);
    if (found == optionGroups_.end()) return;
    auto& members = found->second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
    // An emptied group is dropped, so the map holds only groups with members.
    if (members.empty()) optionGroups_.erase(found);
}

void CPaintManagerUI::SetWindowAttribute(std::string_view name, std::string_view value) {
    // Unknown attribute names are ignored.
    if (name == "size") {
        initSize_ = ParseSize(value);
    } else if (name == "caption") {
        caption_ = ParseRect(value);
    } else if (name == "sizebox") {
        sizeBox_ = ParseRect(value);
    } else if (name == "roundcorner") {
        roundCorner_ = ParseSize(value);
    } else if (name == "mininfo") {
        minInfo_ = ParseSize(value);
    } else if (name == "maxinfo") {
        maxInfo_ = ParseSize(value);
    } else if (name == "defaultfontcolor") {
        defaultFontColor_ = ParseColor(value);
    } else if (name == "disabledfontcolor") {
        disabledFontColor_ = ParseColor(value);
    } else if (name == "linkfontcolor") {
        linkFontColor_ = ParseColor(value);
    } else if (name == "linkhoverfontcolor") {
        linkHoverFontColor_ = ParseColor(value);
    } else if (name == "focusringcolor") {
        focusRingColor_ = ParseColor(value);
    }
}

int CPaintManagerUI::AddFont(const FontInfo& font, bool makeDefault) {
    fonts_.push_back(font);
    const int index = static_cast<int>(fonts_.size()) - 1;
    // The first font added becomes the default even without makeDefault; a later makeDefault moves
    // it.
    if (makeDefault || defaultFont_ < 0) defaultFont_ = index;
    return index;
}

const FontInfo& CPaintManagerUI::GetFontInfo(int index) const {
    // An out-of-range index falls back to the default font, then to kFallbackFont, whose empty
    // name and zero pixels give the system font in QtFont.
    if (index >= 0 && index < GetFontCount()) return fonts_[static_cast<std::size_t>(index)];
    if (defaultFont_ >= 0) return fonts_[static_cast<std::size_t>(defaultFont_)];
    return kFallbackFont;
}

Size CPaintManagerUI::MeasureText(std::string_view text, int font, int width) const {
    return MeasureMarkup(*this, text, font, width, false);
}

void CPaintManagerUI::AddDefaultAttributeList(const std::string& controlKind, const std::string& list) {
    defaults_[controlKind] = list;
}

std::string CPaintManagerUI::GetDefaultAttributeList(std::string_view controlKind) const {
    const auto found = defaults_.find(controlKind);
    return found != defaults_.end() ? found->second : std::string();
}

void CPaintManagerUI::AddStyle(const std::string& name, const std::string& list) { styles_[name] = list; }

std::string CPaintManagerUI::GetStyle(std::string_view name) const {
    const auto found = styles_.find(name);
    return found != styles_.end() ? found->second : std::string();
}

void CPaintManagerUI::SetSkinArchive(std::shared_ptr<const SkinArchive> archive) { archive_ = std::move(archive); }

void CPaintManagerUI::Invalidate() {
    if (host_ != nullptr) host_->RequestRepaint();
}

void CPaintManagerUI::NeedUpdate() {
    needLayout_ = true;
    Invalidate();
}

void CPaintManagerUI::UpdateLayout(Size clientSize) {
    const std::lock_guard lock(uiLock_);
    if (root_ == nullptr) return;
    // Skips the layout when nothing is marked and the size is unchanged. needLayout_ is cleared
    // before SetPos, so a NeedUpdate during layout still marks the next pass.
    if (!needLayout_ && clientSize == clientSize_) return;
    clientSize_ = clientSize;
    needLayout_ = false;
    root_->SetPos({0, 0, clientSize.cx, clientSize.cy});
}

void CPaintManagerUI::Paint(PaintContext& context, const Rect& dirty) {
    const std::lock_guard lock(uiLock_);
    if (root_ != nullptr) root_->DoPaint(context, dirty);
}

namespace {

TEventUI MakeEvent(EventType type, CControlUI* sender, Point point) {
    TEventUI event;
    event.Type = type;
    event.pSender = sender;
    event.ptMouse = point;
    return event;
}

}  // namespace

void CPaintManagerUI::OnMouseMove(Point point, std::uint16_t keyState) {
    // Passing the current size only runs a pending NeedUpdate, so the hit test sees current
    // positions.
    UpdateLayout(clientSize_);
    CControlUI* control = FindControl(point);
    if (control != hot_) {
        if (hot_ != nullptr) {
            TEventUI leave = MakeEvent(EventType::MouseLeave, hot_, point);
            hot_->Event(leave);
        }
        hot_ = control;
        if (hot_ != nullptr) {
            TEventUI enter = MakeEvent(EventType::MouseEnter, hot_, point);
            hot_->Event(enter);
        }
        Invalidate();
    }
    // While a control has the capture, moves go to it even when the pointer is over another
    // control, which lets a drag continue past its edges.
    CControlUI* target = capture_ != nullptr ? capture_ : hot_;
    if (target != nullptr) {
        TEventUI move = MakeEvent(EventType::MouseMove, target, point);
        move.wKeyState = keyState;
        target->Event(move);
    }
}

void CPaintManagerUI::OnMouseLeave() {
    // During a capture the hot control is kept, so leaving the window mid-drag sends no
    // MouseLeave.
    if (hot_ != nullptr && capture_ == nullptr) {
        TEventUI leave = MakeEvent(EventType::MouseLeave, hot_, {});
        hot_->Event(leave);
        hot_ = nullptr;
        Invalidate();
    }
}

void CPaintManagerUI::OnButtonDown(Point point, bool right) {
    UpdateLayout(clientSize_);
    CControlUI* control = FindControl(point);
    // A click on no control returns before hiding the focus ring.
    if (control == nullptr) return;
    if (focusRingShown_) {
        focusRingShown_ = false;
        Invalidate();
    }
    // Only the left button captures and moves the focus, and only keyboard-enabled buttons and
    // list items take the focus from a click.
    if (!right) {
        if (control->IsKeyboardEnabled() && (control->GetInterface("Button") != nullptr || control->GetInterface("ListItem") != nullptr)) {
            SetFocus(control);
        }
        capture_ = control;
    }
    TEventUI event = MakeEvent(right ? EventType::RightButtonDown : EventType::ButtonDown, control, point);
    event.dwTimestamp = NowMs();
    control->Event(event);
}

void CPaintManagerUI::OnButtonUp(Point point) {
    // The release goes to the capturing control wherever the pointer is; capture is cleared before
    // the event, so its handler sees none.
    CControlUI* control = capture_ != nullptr ? capture_ : FindControl(point);
    capture_ = nullptr;
    if (control == nullptr) return;
    TEventUI event = MakeEvent(EventType::ButtonUp, control, point);
    control->Event(event);
}

void CPaintManagerUI::OnDoubleClick(Point point) {
    UpdateLayout(clientSize_);
    CControlUI* control = FindControl(point);
    if (control == nullptr) return;
    // Capturing here sends the following ButtonUp to the double-clicked control.
    capture_ = control;
    TEventUI event = MakeEvent(EventType::DoubleClick, control, point);
    control->Event(event);
}

void CPaintManagerUI::OnWheel(Point point, Point angle, Point pixels) {
    constexpr int kNotch = 120;
    WheelDelta delta;
    // Pixel deltas are used as they are and drop any partial notch. Turns add up: two turns of 60
    // give 0 notches with remainder 60, then 120/120 = 1 notch with remainder 0. For -180,
    // truncating division gives -1 notch and remainder -60.
    if (pixels != Point{}) {
        delta.pixels = pixels;
        wheelRemainder_ = {};
    } else {
        wheelRemainder_ = {wheelRemainder_.x + angle.x, wheelRemainder_.y + angle.y};
        delta.notches = {wheelRemainder_.x / kNotch, wheelRemainder_.y / kNotch};
        wheelRemainder_ = {wheelRemainder_.x % kNotch, wheelRemainder_.y % kNotch};
    }
    // A turn short of a notch sends no event.
    if (delta.notches == Point{} && delta.pixels == Point{}) return;
    UpdateLayout(clientSize_);
    CControlUI* control = FindControl(point);
    if (control == nullptr) return;
    TEventUI event = MakeEvent(EventType::ScrollWheel, control, point);
    event.wheel = delta;
    control->Event(event);
}

bool CPaintManagerUI::OnKeyDown(WParam key) {
    // Tab is always consumed and only moves forward.
    if (key == VK_TAB) {
        SetNextTabControl(true);
        return true;
    }
    // With no focused button, Enter goes to the default button and returns its Activate result;
    // without a default button it falls through to the focused control.
    if (key == VK_RETURN && (focus_ == nullptr || focus_->GetInterface("Button") == nullptr)) {
        if (CControlUI* button = GetDefaultButton()) return button->Activate();
    }
    // Keys with nothing focused are not taken; any other key with a focus shows the ring.
    if (focus_ == nullptr) return false;
    if (!focusRingShown_) {
        focusRingShown_ = true;
        Invalidate();
    }
    TEventUI event = MakeEvent(EventType::KeyDown, focus_, {});
    event.wParam = key;
    focus_->Event(event);
    return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (control == focus_) focus_ = nullptr;
    if (control == hot_) hot_ = nullptr;
    if (control == capture_) capture_ = nullptr;
    // A departing root is only forgotten, not deleted, here.
    if (control == root_) root_ = nullptr;
    KillTimer(control);
    if (host_ != nullptr) host_->ControlGone(control);
}

bool FontInfo::SetSize(std::string_view size) {
    // from_chars reads numbers the same in every locale, but takes no "+".
    const bool hasSign = !size.empty() && (size.front() == '+' || size.front() == '-');
    // Only "+" is stripped; from_chars reads a leading "-" itself, so "-0.5" parses as -0.5.
    const std::string_view number = !size.empty() && size.front() == '+' ? size.substr(1) : size;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // An empty string or a lone "+" fails here and the font stays unchanged.
    if (error != std::errc() || number.empty()) return false;
    const std::string_view rest(end, static_cast<std::size_t>(number.data() + number.size() - end));
    // "120%" gives scale 1.2; a sign with "%" ("+5%") fails because rest is not empty in the next
    // branch.
    if (rest == "%" && value > 0 && !hasSign) {
        pixels = 0, scale = value / 100, pointDelta = 0;
    } else if (!rest.empty()) {
        return false;
    } else if (hasSign) {
        pixels = 0, scale = 1, pointDelta = value;
    } else if (value >= 1) {
        pixels = static_cast<int>(value), scale = 1, pointDelta = 0;
    } else {
        return false;
    }
    return true;
}

QFont QtFont(const CPaintManagerUI& manager, int index) {
    const FontInfo& info = manager.GetFontInfo(index);
    const QFont system = QGuiApplication::font();
    QFont font(info.name.empty() ? system.family() : QString::fromStdString(info.name));
    // Pixel fonts ignore scale and pointDelta.
    if (info.pixels > 0) {
        font.setPixelSize(info.pixels);
    } else {
        // Fonts set in pixels have no point size; 9 points is Qt's own default.
        const double systemPoints = system.pointSizeF() > 0 ? system.pointSizeF() : 9;
        // With a system size of 10 points and scale 1.2 this gives 12 points; a result below 1,
        // such as 9 - 12, is raised to 1.
        font.setPointSizeF(std::max(systemPoints * info.scale + info.pointDelta, 1.0));
    }
    font.setBold(info.bold);
    font.setItalic(info.italic);
    font.setUnderline(info.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

const QImage* SkinImage(const CPaintManagerUI& manager, std::string_view file) {
    const SkinArchive* archive = manager.GetSkinArchive();
    if (archive == nullptr) return nullptr;
    QWidget* widget = manager.GetHost() != nullptr ? manager.GetHost()->Widget() : nullptr;
    // The ratio comes from the host widget, else from the application, else 1.
    const double ratio = widget != nullptr ? widget->devicePixelRatioF()
                         : qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 1.5 or more the double-size file is tried first at scale 2; when it is
    // missing, the normal file is used.
    if (ratio >= 1.5) {
        if (const QImage* sharp = LoadSkinImage(*archive, DoubleSizeName(file), 2)) return sharp;
    }
    return LoadSkinImage(*archive, file);
}

}  // namespace korvane::toolkit
