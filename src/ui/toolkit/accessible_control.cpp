/*
 * Builds what assistive tools see of toolkit controls. AccessibleRole decides which controls are
 * exposed, and ExposedChildren flattens role-less layouts so that their contents rise to the
 * nearest exposed ancestor. AccessibleControl answers Qt's queries for one control, or for one row
 * of a virtual list. Related interfaces are always fetched through the host widget's Accessible()
 * registry, so each control-and-row pair maps to one object. A virtual list lists its exposed
 * controls first and its rows after them. Each query checks isValid first.
 */
#include "ui/toolkit/accessible_control.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "ui/toolkit/accessible_window.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/host_widget.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/tree_view.h"
#include "ui/toolkit/virtual_list.h"
#include "ui/toolkit/virtual_list_column.h"

namespace korvane::toolkit {
namespace {

// A control has an interface when GetInterface returns non-null for that name; this is how control
// kinds are tested here.
bool Is(CControlUI* control, std::string_view interfaceName) {
    return control->GetInterface(interfaceName) != nullptr;
}

// The text without its markup tags ("<b>", "{i x.png}").
QString WithoutMarkup(std::string_view text) {
    // An opener ('<' or '{') is skipped up to its closer only when that closer exists later in the
    // text. So "a<b>c{i x.png}d" gives "acd", while "1 < 2" has no '>' and is kept as written.
    std::string plain;
    for (std::size_t position = 0; position < text.size(); ++position) {
        const char close = text[position] == '<' ? '>' : text[position] == '{' ? '}' : 0;
        const std::size_t end = close != 0 ? text.find(close, position + 1) : std::string_view::npos;
        if (end == std::string_view::npos) {
            plain += text[position];
        } else {
            position = end;
        }
    }
    // simplified() trims the ends and collapses the whitespace runs left where tags were removed.
    return QString::fromStdString(plain).simplified();
}

// What a control says: its text, else its tooltip, else its name; a row
// made of cells without any of these says what its cells say.
QString ControlName(CControlUI* control) {
    // Markup is stripped only for a label that shows HTML; plain text is used exactly as it is.
    const auto* label = As<CLabelUI>(control);
    const std::string text = control->GetText();
    const QString shown = label != nullptr && label->IsShowHtml() ? WithoutMarkup(text) : QString::fromStdString(text);
    if (!shown.isEmpty()) return shown;
    const std::string tip = control->GetToolTip();
    if (!tip.empty()) return QString::fromStdString(tip);
    // Only a nameless list item goes on to speak its cells; any other control falls back to its
    // name, even an empty one.
    if (!control->GetName().empty() || !Is(control, "ListItem")) return QString::fromStdString(control->GetName());
    QStringList cells;
    // Recurses through the exposed cells and skips the silent ones, so cells "File" and "2 KB"
    // give "File, 2 KB".
    for (CControlUI* cell : ExposedChildren(control)) {
        const QString said = ControlName(cell);
        if (!said.isEmpty()) cells << said;
    }
    return cells.join(QStringLiteral(", "));
}

// A row of a virtual list says its cells, the check column left out.
QString RowName(CVirtualListUI* list, int row) {
    QStringList cells;
    IVirtualListModel* model = list->GetModel();
    // Without a model the loop never runs, and the row gets an empty name.
    for (int column = 0; model != nullptr && column < list->GetColumnCount(); ++column) {
        if (list->GetColumn(column)->IsCheckColumn()) continue;
        const QString cell = QString::fromStdString(model->CellText(row, column));
        if (!cell.isEmpty()) cells << cell;
    }
    return cells.join(QStringLiteral(", "));
}

bool HasCheckColumn(CVirtualListUI* list) {
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        if (list->GetColumn(column)->IsCheckColumn()) return true;
    }
    return false;
}

}  // namespace

// The first matching test wins. An option is a check box when it answers "CheckBox" or has no
// group, and a radio button otherwise.
std::optional<QAccessible::Role> AccessibleRole(CControlUI* control) {
    if (auto* option = As<COptionUI>(control)) {
        return Is(control, "CheckBox") || option->GetGroup().empty() ? QAccessible::CheckBox : QAccessible::RadioButton;
    }
    if (Is(control, "Button")) return QAccessible::Button;
    if (Is(control, "Progress")) return QAccessible::ProgressBar;
    if (Is(control, "RichEdit")) return QAccessible::EditableText;
    if (Is(control, "TreeView")) return QAccessible::Tree;
    if (Is(control, "TreeNode")) return QAccessible::TreeItem;
    if (Is(control, "VirtualList")) return QAccessible::Table;
    if (Is(control, "List")) return QAccessible::List;
    if (Is(control, "ListItem")) return QAccessible::ListItem;
    if (Is(control, "ListHeaderItem") || Is(control, "VirtualColumn")) return QAccessible::ColumnHeader;
    // A label with neither text nor tooltip gets no role, so tools never see it.
    if (Is(control, "Label") && (!control->GetText().empty() || !control->GetToolTip().empty())) {
        return QAccessible::StaticText;
    }
    return std::nullopt;
}

// Non-containers have no exposed children. Invisible children are dropped together with everything
// below them.
std::vector<CControlUI*> ExposedChildren(CControlUI* control) {
    std::vector<CControlUI*> exposed;
    auto* container = As<CContainerUI>(control);
    if (container == nullptr) return exposed;
    for (int index = 0; index < container->GetCount(); ++index) {
        CControlUI* child = container->GetItemAt(index);
        if (!child->IsVisible()) continue;
        if (AccessibleRole(child)) {
            exposed.push_back(child);
        } else {
            // A role-less child is replaced, in place and in order, by its own exposed
            // descendants.
            const std::vector<CControlUI*> below = ExposedChildren(child);
            exposed.insert(exposed.end(), below.begin(), below.end());
        }
    }
    return exposed;
}

// A row of -1 stands for the control itself; a row of 0 or more is a row of the virtual list in
// control.
AccessibleControl::AccessibleControl(HostWidget* widget, CControlUI* control, int row)
    : widget_(widget), control_(control), row_(row) {}

bool AccessibleControl::isValid() const {
    // widget_ is a QPointer, so it becomes null once the HostWidget is destroyed, and then every
    // query fails here.
    if (widget_ == nullptr || widget_->Manager() == nullptr) return false;
    if (!IsRow()) return true;
    auto* list = As<CVirtualListUI>(control_);
    // A row becomes invalid once the list shrinks below it.
    return list != nullptr && row_ < list->GetRowCount();
}

QWindow* AccessibleControl::window() const {
    return widget_ != nullptr ? widget_->window()->windowHandle() : nullptr;
}

// Mirrors ExposedChildren. A row's parent is its list; a control's parent is the nearest ancestor
// with a role; and with none, the host widget's own interface.
QAccessibleInterface* AccessibleControl::parent() const {
    if (!isValid()) return nullptr;
    if (IsRow()) return widget_->Accessible().Of(control_);
    for (CControlUI* above = control_->GetParent(); above != nullptr; above = above->GetParent()) {
        if (AccessibleRole(above)) return widget_->Accessible().Of(above);
    }
    return QAccessible::queryAccessibleInterface(widget_);
}

// Rows have no children. A virtual list with 2 exposed controls and 10 rows reports 12.
int AccessibleControl::childCount() const {
    if (!isValid() || IsRow()) return 0;
    auto* list = As<CVirtualListUI>(control_);
    return static_cast<int>(ExposedChildren(control_).size()) + (list != nullptr ? list->GetRowCount() : 0);
}

QAccessibleInterface* AccessibleControl::child(int index) const {
    if (!isValid() || IsRow() || index < 0) return nullptr;
    const std::vector<CControlUI*> children = ExposedChildren(control_);
    const auto count = static_cast<int>(children.size());
    // Indices below count are controls. Past them come rows: with count 2, index 5 is row 3.
    if (index < count) return widget_->Accessible().Of(children[static_cast<std::size_t>(index)]);
    auto* list = As<CVirtualListUI>(control_);
    if (list == nullptr || index - count >= list->GetRowCount()) return nullptr;
    return widget_->Accessible().Of(control_, index - count);
}

int AccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
    const auto* other = dynamic_cast<const AccessibleControl*>(child);
    if (other == nullptr || !isValid()) return -1;
    const std::vector<CControlUI*> children = ExposedChildren(control_);
    if (other->IsRow()) {
        // The inverse of child(): a row of this list sits at children.size() + row.
        return other->control_ == control_ ? static_cast<int>(children.size()) + other->row_ : -1;
    }
    const auto found = std::find(children.begin(), children.end(), other->control_);
    return found != children.end() ? static_cast<int>(found - children.begin()) : -1;
}

QAccessibleInterface* AccessibleControl::childAt(int x, int y) const {
    // Scans from the last child back and returns the first whose rect holds the point; rects are
    // in screen coordinates.
    for (int index = childCount() - 1; index >= 0; --index) {
        QAccessibleInterface* candidate = child(index);
        if (candidate != nullptr && candidate->rect().contains(x, y)) return candidate;
    }
    return nullptr;
}

QString AccessibleControl::text(QAccessible::Text type) const {
    if (!isValid()) return {};
    // A row has a name only; every other text type is empty.
    if (IsRow()) return type == QAccessible::Name ? RowName(As<CVirtualListUI>(control_), row_) : QString();
    switch (type) {
        case QAccessible::Name: return ControlName(control_);
        case QAccessible::Description: {
            // The tooltip says more, unless it is the name already.
            const QString tip = QString::fromStdString(control_->GetToolTip());
            // The tooltip is a description only when it differs from the name, since ControlName
            // falls back to the tooltip when there is no text.
            return tip != ControlName(control_) ? tip : QString();
        }
        case QAccessible::Value:
            if (Progress() != nullptr) return QString::number(Progress()->GetValue());
            if (role() == QAccessible::EditableText) return QString::fromStdString(control_->GetText());
            return {};
        default: return {};
    }
}

// Rows span the full width of the rows area and take their height from column 0's cell. The client
// rectangle is mapped through FromClient and mapToGlobal to screen coordinates.
QRect AccessibleControl::rect() const {
    if (!isValid()) return {};
    Rect area = control_->GetPos();
    if (IsRow()) {
        auto* list = As<CVirtualListUI>(control_);
        const Rect rows = list->GetRowsArea();
        const Rect cell = list->CellRect(row_, 0);
        area = {rows.left, cell.top, rows.right, cell.bottom};
    }
    const QPoint topLeft = widget_->mapToGlobal(widget_->FromClient({area.left, area.top}).toPoint());
    return {topLeft, QSize(area.Width(), area.Height())};
}

QAccessible::Role AccessibleControl::role() const {
    if (IsRow()) return QAccessible::Row;
    // A control without a role of its own still answers here, as a Grouping.
    return AccessibleRole(control_).value_or(QAccessible::Grouping);
}

QAccessible::State AccessibleControl::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.invisible = !control_->IsVisible();
    state.disabled = !control_->IsEnabled();
    if (IsRow()) {
        auto* list = As<CVirtualListUI>(control_);
        const Rect rows = list->GetRowsArea();
        const Rect cell = list->CellRect(row_, 0);
        // A row is invisible when scrolled outside the rows area: with rows 20..220, a cell at
        // 0..20 is hidden.
        state.invisible = state.invisible || cell.bottom <= rows.top || cell.top >= rows.bottom;
        state.offscreen = state.invisible;
        state.selectable = true;
        state.selected = list->IsRowSelected(row_);
        state.focusable = true;
        // The focused row is the list's current selection, and only while the list itself has
        // focus.
        state.focused = list->IsFocused() && list->GetCurSel() == row_;
        // Rows are checkable only when the list has a check column.
        if (HasCheckColumn(list)) {
            state.checkable = true;
            state.checked = list->GetModel() != nullptr && list->GetModel()->IsChecked(row_);
        }
        return state;
    }
    // List items take focus even when they are not tab stops.
    state.focusable = CPaintManagerUI::IsTabStop(control_) || Is(control_, "ListItem");
    state.focused = widget_->Manager()->GetFocus() == control_;
    if (auto* option = As<COptionUI>(control_)) {
        state.checkable = true;
        state.checked = option->IsSelected();
        const auto* checkBox = As<CCheckBoxUI>(control_);
        // The mixed state applies to check boxes only, not to plain options.
        state.checkStateMixed = checkBox != nullptr && checkBox->IsPartial();
    }
    if (auto* item = dynamic_cast<CListElementUI*>(control_)) {
        state.selectable = true;
        state.selected = item->IsSelected();
    }
    if (auto* node = As<CTreeNodeUI>(control_); node != nullptr && node->IsHasChild()) {
        state.expandable = true;
        state.expanded = node->IsExpanded();
        state.collapsed = !node->IsExpanded();
    }
    const QAccessible::Role shown = role();
    // Both text roles report read-only; setText ignores every change.
    state.readOnly = shown == QAccessible::StaticText || shown == QAccessible::EditableText;
    return state;
}

// The action interface is offered only when there are actions, and the value interface only for
// progress bars.
void* AccessibleControl::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface && !actionNames().isEmpty()) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && Progress() != nullptr) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return nullptr;
}

QStringList AccessibleControl::actionNames() const {
    if (!isValid() || IsRow()) return {};
    // Options are tested before buttons, so an option always toggles.
    if (As<COptionUI>(control_) != nullptr) return {toggleAction()};
    if (Is(control_, "Button")) return {pressAction()};
    return {};
}

void AccessibleControl::doAction(const QString& actionName) {
    // An unknown action, or a hidden or disabled control, is ignored. Both press and toggle go
    // through the control's own Activate.
    if (!actionNames().contains(actionName) || !control_->IsVisible() || !control_->IsEnabled()) return;
    control_->Activate();
}

CProgressUI* AccessibleControl::Progress() const {
    // Null for rows and invalid interfaces, so the value getters below then return an empty
    // QVariant.
    return isValid() && !IsRow() ? As<CProgressUI>(control_) : nullptr;
}

QVariant AccessibleControl::currentValue() const {
    return Progress() != nullptr ? QVariant(Progress()->GetValue()) : QVariant();
}

QVariant AccessibleControl::maximumValue() const {
    return Progress() != nullptr ? QVariant(Progress()->GetMaxValue()) : QVariant();
}

QVariant AccessibleControl::minimumValue() const {
    return Progress() != nullptr ? QVariant(Progress()->GetMinValue()) : QVariant();
}

}  // namespace korvane::toolkit
