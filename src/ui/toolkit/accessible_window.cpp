/*
 * Connects toolkit windows to Qt accessibility. InstallAccessibleFactory makes Qt build an
 * AccessibleHost for each HostWidget, and that host exposes the window's top controls as its
 * children. AccessibleControls keeps one registered AccessibleControl per control-and-row pair; Of
 * creates it on first use, and Forget or the destructor deletes it.
 */
#include "ui/toolkit/accessible_window.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <mutex>
#include <vector>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/accessible_control.h"
#include "ui/toolkit/host_widget.h"

namespace korvane::toolkit {
namespace {

// The controls a tool sees at the top of the window.
std::vector<CControlUI*> TopControls(const HostWidget& widget) {
    // There are no top controls without a manager or root, or while the root is hidden. A root
    // with a role is the only top control; otherwise its exposed descendants stand in for it.
    CPaintManagerUI* manager = widget.Manager();
    CControlUI* root = manager != nullptr ? manager->GetRoot() : nullptr;
    if (root == nullptr || !root->IsVisible()) return {};
    if (AccessibleRole(root)) return {root};
    return ExposedChildren(root);
}

// The window's widget: named by the window's title, its children are the
// controls instead of Qt widgets.
class AccessibleHost : public QAccessibleWidget {
public:
    // The role is fixed at construction: a popup is a menu, a widget with a parent is a dialog,
    // and anything else is a window.
    explicit AccessibleHost(HostWidget* widget) : QAccessibleWidget(widget, RoleOf(*widget)), host_(widget) {}

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) return host_->windowTitle();
        return QAccessibleWidget::text(type);
    }
    // The list is recomputed on every call, so indices stay consistent with child() and
    // indexOfChild().
    int childCount() const override { return static_cast<int>(TopControls(*host_).size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<CControlUI*> controls = TopControls(*host_);
        if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
        return host_->Accessible().Of(controls[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* control = dynamic_cast<const AccessibleControl*>(child);
        // Rows belong to their list, so they are never top children.
        if (control == nullptr || control->Row() >= 0) return -1;
        const std::vector<CControlUI*> controls = TopControls(*host_);
        const auto found = std::find(controls.begin(), controls.end(), control->Control());
        return found != controls.end() ? static_cast<int>(found - controls.begin()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = childCount() - 1; index >= 0; --index) {
            QAccessibleInterface* candidate = child(index);
            if (candidate != nullptr && candidate->rect().contains(x, y)) return candidate;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        CPaintManagerUI* manager = host_->Manager();
        // Focus is the paint manager's focused control, not Qt's focus widget.
        CControlUI* focus = manager != nullptr ? manager->GetFocus() : nullptr;
        return focus != nullptr ? host_->Accessible().Of(focus) : nullptr;
    }

private:
    static QAccessible::Role RoleOf(const HostWidget& widget) {
        if (widget.windowType() == Qt::Popup) return QAccessible::PopupMenu;
        return widget.parentWidget() != nullptr ? QAccessible::Dialog : QAccessible::Window;
    }

    HostWidget* host_;
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    // Only HostWidget objects get an interface here; for every other object this returns nullptr.
    if (auto* host = dynamic_cast<HostWidget*>(object)) return new AccessibleHost(host);
    return nullptr;
}

}  // namespace

AccessibleControls::~AccessibleControls() {
    // Registered interfaces stay alive until deleted through their id, so each one is released
    // here.
    for (const auto& [key, id] : ids_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleControls::Of(CControlUI* control, int row) {
    const auto key = std::make_pair(control, row);
    const auto found = ids_.find(key);
    // A registered id is looked up again, so repeated calls return the same object.
    if (found != ids_.end()) return QAccessible::accessibleInterface(found->second);
    auto* made = new AccessibleControl(widget_, control, row);
    ids_.emplace(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

void AccessibleControls::Forget(CControlUI* control) {
    // Keys sort by control and then row, so lower_bound({control, -1}) is the control's first
    // entry. The loop removes the control's entry and all of its rows.
    for (auto entry = ids_.lower_bound({control, -1}); entry != ids_.end() && entry->first.first == control;) {
        QAccessible::deleteAccessibleInterface(entry->second);
        entry = ids_.erase(entry);
    }
}

void AccessibleControls::AnnounceFocus(CControlUI* control) {
    // Nothing happens while no tool is listening, so no interface is created just for the event.
    if (!QAccessible::isActive() || control == nullptr) return;
    QAccessibleEvent event(Of(control), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void InstallAccessibleFactory() {
    static std::once_flag installed;
    // call_once installs the factory a single time, however many windows call this.
    std::call_once(installed, [] { QAccessible::installFactory(MakeInterface); });
}

QAccessibleInterface* AccessibleWindow(WindowImplBase& window) {
    return window.widget_ != nullptr ? QAccessible::queryAccessibleInterface(window.widget_) : nullptr;
}

}  // namespace korvane::toolkit
