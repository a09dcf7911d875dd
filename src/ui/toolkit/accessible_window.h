#pragma once

// Toolkit-internal: what assistive tools (screen readers) see of a window.

#include <QAccessible>

#include <map>
#include <utility>

namespace korvane::toolkit {

class CControlUI;
class HostWidget;

// The accessible interfaces of one window's controls, made when a tool
// first asks for them and dropped with their controls.
class AccessibleControls {
public:
    explicit AccessibleControls(HostWidget* widget) : widget_(widget) {}
    ~AccessibleControls();
    AccessibleControls(const AccessibleControls&) = delete;
    AccessibleControls& operator=(const AccessibleControls&) = delete;

    // The interface of a control, or (row >= 0) of a row of a virtual list.
    QAccessibleInterface* Of(CControlUI* control, int row = -1);
    // The control is going away.
    void Forget(CControlUI* control);
    // Tells the listening tools that the control has the keyboard now.
    void AnnounceFocus(CControlUI* control);

private:
    HostWidget* widget_;
    std::map<std::pair<CControlUI*, int>, QAccessible::Id> ids_;
};

// Makes Qt ask the toolkit for the interface of a window's widget.
void InstallAccessibleFactory();

}  // namespace korvane::toolkit
