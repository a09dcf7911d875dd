#pragma once

// Toolkit-internal: what assistive tools (screen readers) see of a control.

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QPointer>

#include <optional>
#include <vector>

#include "ui/toolkit/control.h"

namespace korvane::toolkit {

class CProgressUI;
class HostWidget;

// The role a control plays for assistive tools; none for a control that
// shows nothing of its own (a layout, a picture without text): what it
// holds takes its place.
std::optional<QAccessible::Role> AccessibleRole(CControlUI* control);
// The controls a tool sees below a control: the visible children, each
// layout among them replaced by what it shows.
std::vector<CControlUI*> ExposedChildren(CControlUI* control);

// One control of a window, or one row of a virtual list (which draws its
// rows without controls). Made and kept by the window's AccessibleControls.
class AccessibleControl : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    // row -1 is the control itself.
    AccessibleControl(HostWidget* widget, CControlUI* control, int row);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Buttons are pressed, options and check boxes toggled.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // A progress bar's value and range.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

    CControlUI* Control() const { return control_; }
    int Row() const { return row_; }

private:
    bool IsRow() const { return row_ >= 0; }
    // The control as a progress bar, or nullptr.
    CProgressUI* Progress() const;

    QPointer<HostWidget> widget_;
    CControlUI* control_;
    int row_;
};

}  // namespace korvane::toolkit
