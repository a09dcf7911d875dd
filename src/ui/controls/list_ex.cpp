/*
 * Builds a tree on top of a flat list. root_ owns the Nodes through children, and each Node points
 * at its row control. Rows are kept in depth-first order, so a node's subtree occupies consecutive
 * rows right after it. Adding a node runs MakeNode, then RowIndexForNewChild, then row placement,
 * then Link. The Remove overrides route row removal through RemoveNode, so rows and nodes stay in
 * step. Wheel input is turned into timed steps driven by kScrollTimer.
 */
#include "ui/controls/list_ex.h"

#include <algorithm>
#include <cstdlib>

#include "ui/controls/list_container_node.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

using toolkit::CControlUI;
using toolkit::CListContainerElementUI;
using toolkit::CListHeaderItemUI;
using toolkit::CListLabelElementUI;
using toolkit::EventType;

CListExUI::Node* CListExUI::Node::LastDescendant() {
    Node* node = this;
    while (!node->children.empty()) node = node->children.back().get();
    return node;
}

CListExUI::CListExUI() : root_(std::make_unique<Node>()) {}

CListExUI::~CListExUI() = default;

std::string CListExUI::GetClass() const { return "ListExUI"; }

void* CListExUI::GetInterface(std::string_view name) {
    return name == "ListEx" ? this : CListUI::GetInterface(name);
}

std::string CListExUI::RowMarkup(const Node& node) {
    std::string markup = "<x 6>";
    // For example, a level-2 node gets "<x 6>" and two "<x 18>", then its mark and text.
    for (int level = 0; level < node.level; ++level) markup += "<x 18>";
    if (node.level <= 2) {
        // The two forms differ only in the last number, chosen by expanded.
        markup +=
            node.expanded ? "<a><i expand_flag.png 2 1></a>" : "<a><i expand_flag.png 2 0></a>";
    }
    return markup + node.text;
}

std::unique_ptr<CListExUI::Node> CListExUI::MakeNode(Node* parent, std::string text,
                                                     CControlUI* row) const {
    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->level = parent->level + 1;
    // Only top-level nodes start expanded; deeper ones start collapsed, so their children are
    // hidden.
    node->expanded = parent->level == -1;
    node->text = std::move(text);
    node->row = row;
    // Top-level rows are never hidden here, because the root has no row to check.
    if (parent != root_.get() && (!parent->expanded || !parent->row->IsOwnVisible()))
        row->SetVisible(false);
    return node;
}

int CListExUI::RowIndexForNewChild(const Node* parent) const {
    // For example, a parent at row 3 whose last child is at row 4, with a child of its own at row
    // 5, puts the new child at row 6.
    if (!parent->children.empty()) {
        const Node* last = parent->children.back().get();
        while (!last->children.empty()) last = last->children.back().get();
        return GetItemIndex(last->row) + 1;
    }
    // A parent with no children takes the row right after its own. An empty root takes row 0.
    return parent == root_.get() ? 0 : GetItemIndex(parent->row) + 1;
}

CListExUI::Node* CListExUI::Link(std::unique_ptr<Node> node) {
    Node* parent = node->parent;
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

CListExUI::Node* CListExUI::AddNode(const std::string& text, Node* parent,
                                    const std::string& name) {
    if (parent == nullptr) parent = root_.get();
    auto* row = new CListLabelElementUI();
    if (!name.empty()) row->SetName(name);
    row->SetShowHtml(true);
    std::unique_ptr<Node> node = MakeNode(parent, text, row);
    row->SetText(RowMarkup(*node));
    // The tag carries the node pointer, but NodeOfRow does not use it.
    row->SetTag(reinterpret_cast<std::uintptr_t>(node.get()));
    // The list deletes a row it cannot place.
    if (!CListUI::AddAt(row, RowIndexForNewChild(parent))) return nullptr;
    return Link(std::move(node));
}

CListExUI::Node* CListExUI::NodeOfRow(CControlUI* row) const {
    if (row == nullptr) return nullptr;
    if (auto* containerRow = toolkit::As<CListContainerNodeUI>(row)) return containerRow->GetNode();
    // Label rows carry their node in the tag, but so may rows of other
    // kinds: only a node of this list that names the row counts.
    std::vector<Node*> pending{root_.get()};
    // Depth-first search over the whole tree, so the cost grows with the node count.
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node->row == row) return node;
        for (const auto& child : node->children) pending.push_back(child.get());
    }
    return nullptr;
}

bool CListExUI::RemoveNode(Node* node, bool removeRows) {
    if (node == nullptr || node == root_.get()) return false;
    while (!node->children.empty()) RemoveNode(node->children.back().get(), true);
    if (removeRows) {
        // The selection is cleared before the row goes.
        SelectItem(-1);
        CListUI::Remove(node->row);
        // The node is erased from its parent last. Erasing destroys the node, so nothing may use
        // it after this.
        auto& siblings = node->parent->children;
        siblings.erase(std::find_if(
            siblings.begin(), siblings.end(),
            [node](const std::unique_ptr<Node>& sibling) { return sibling.get() == node; }));
    }
    NeedUpdate();
    return true;
}

void CListExUI::SetChildVisible(Node* node, bool expanded) {
    // Repeating the current state does nothing, and the root cannot be collapsed.
    if (node == nullptr || node == root_.get() || node->expanded == expanded) return;
    node->expanded = expanded;
    if (auto* labelRow = toolkit::As<CListLabelElementUI>(node->row))
        labelRow->SetText(RowMarkup(*node));
    // Under a hidden row, descendants are left as they are. An ancestor's later expand recomputes
    // them from each expanded flag, including the one just set.
    if (node->row->IsOwnVisible() && !node->children.empty()) {
        // The descendants in row order: a parent's row is settled before
        // its children's.
        std::vector<Node*> pending;
        // Children are pushed in reverse so they pop in row order. Each parent's visibility is
        // then already final when its children read it.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            pending.push_back(child->get());
        }
        while (!pending.empty()) {
            Node* each = pending.back();
            pending.pop_back();
            each->row->SetVisible(each->parent->expanded && each->parent->row->IsOwnVisible());
            for (auto child = each->children.rbegin(); child != each->children.rend(); ++child) {
                pending.push_back(child->get());
            }
        }
    }
    NeedUpdate();
}

bool CListExUI::AddHeaderItem(CListHeaderItemUI* item) { return GetHeader()->Add(item); }

CListHeaderItemUI* CListExUI::InsertColumn(int index, const std::string& text, unsigned textStyle,
                                           int width) {
    auto* item = new CListHeaderItemUI();
    item->SetText(text);
    // Vertical centring and single-line are always added to the caller's style.
    item->SetTextStyle(textStyle | toolkit::DT_VCENTER | toolkit::DT_SINGLELINE);
    item->SetFixedWidth(width);
    return GetHeader()->AddAt(item, index) ? item : nullptr;
}

int CListExUI::InsertRow(int index, int height, CListContainerElementUI* row) {
    if (row == nullptr) return -1;
    row->SetFixedHeight(height);
    // The cell count is fixed at insertion; columns added later do not add cells to existing rows.
    for (int column = 0; column < GetHeader()->GetCount(); ++column)
        row->Add(new toolkit::CHorizontalLayoutUI());
    // The index passed in is returned, not one the list may have adjusted.
    return CListUI::AddAt(row, index) ? index : -1;
}

int CListExUI::InsertRow(int index, int height) {
    return InsertRow(index, height, new CListContainerElementUI());
}

bool CListExUI::SetCellControl(int row, int column, CControlUI* control) {
    auto* rowControl = toolkit::As<CListContainerElementUI>(GetItemAt(row));
    auto* cell = rowControl != nullptr
                     ? toolkit::As<toolkit::CContainerUI>(rowControl->GetItemAt(column))
                     : nullptr;
    if (cell == nullptr || control == nullptr) {
        // The control is deleted on failure, so the caller never owns it after the call.
        delete control;
        return false;
    }
    // Each call sets the inset again on the cell.
    cell->SetAttribute("inset", "3,1,3,1");
    return cell->Add(control);
}

bool CListExUI::SetCellText(int row, int column, const std::string& text, const std::string& name) {
    auto* label = new toolkit::CLabelUI();
    label->SetText(text);
    label->SetShowHtml(true);
    label->SetAttribute("endellipsis", "true");
    if (!name.empty()) label->SetName(name);
    return SetCellControl(row, column, label);
}

bool CListExUI::Remove(CControlUI* control) {
    if (Node* node = NodeOfRow(control)) return RemoveNode(node, true);
    return CListUI::Remove(control);
}

bool CListExUI::RemoveAt(int index) {
    CControlUI* row = GetItemAt(index);
    // Goes through Remove, so removing a node's row also removes the node and its subtree.
    return row != nullptr && Remove(row);
}

void CListExUI::RemoveAll() {
    CListUI::RemoveAll();
    // A fresh root drops every node, so none keeps a pointer to a row that is gone.
    root_ = std::make_unique<Node>();
}

void CListExUI::DoEvent(toolkit::TEventUI& event) {
    if (event.Type == EventType::ScrollWheel && IsEnabled()) {
        // A touchpad's pixels move the list as the fingers do; each whole
        // notch of a wheel runs the eased steps.
        const toolkit::WheelDelta& wheel = event.wheel;
        if (wheel.pixels.y != 0) {
            // Positive y moves toward the top, so it lowers the scroll position.
            SetScrollPos(GetScrollPos() - wheel.pixels.y);
            return;
        }
        if (wheel.notches.y != 0) {
            // For example, notches.y of -2 hands two SB_LINEDOWN notches to wheel_.
            for (int notch = 0; notch < std::abs(wheel.notches.y); ++notch) {
                wheel_.Notch(wheel.notches.y > 0 ? toolkit::SB_LINEUP : toolkit::SB_LINEDOWN);
            }
            // Every 50 ms the timer runs one ScrollStep until the steps run out.
            if (manager_ != nullptr) manager_->SetTimer(this, kScrollTimer, 50);
            return;
        }
    }
    if (event.Type == EventType::Timer && event.wParam == kScrollTimer) {
        ScrollStep();
        return;
    }
    CListUI::DoEvent(event);
}

void CListExUI::ScrollStep() {
    if (wheel_.HasSteps()) {
        const int delta = wheel_.TakeStep();
        const int position = GetScrollPos();
        // A step that would push past the top (position 0) or the bottom (the range) stops the
        // animation instead.
        if ((delta > 0 && position != 0) || (delta < 0 && position != GetScrollRange())) {
            SetScrollPos(position - delta);
            return;
        }
    }
    // Stopping also kills the timer, so no further timer events arrive for this list.
    wheel_.Stop();
    if (manager_ != nullptr) manager_->KillTimer(this, kScrollTimer);
}

}  // namespace korvane::ui
