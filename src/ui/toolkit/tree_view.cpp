/*
 * Builds a tree on top of a flat list. Each CTreeNodeUI is a list row holding an indent, a folder
 * button, a check box and an item button, and it keeps pointers to its parent and children. Inside
 * a CTreeViewUI, the rows of a node and all its descendants sit in the list in depth-first order,
 * so a new child's rows go after the previous sibling's last descendant. Expanding or collapsing
 * walks the children and sets their visibility, with the folder button's selection following the
 * expanded state. The view stores its attributes and reapplies them through AttachNode, which also
 * wires each node's buttons back to the view.
 */
#include "ui/toolkit/tree_view.h"

#include <algorithm>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parent)
    : parentNode_(parent),
      row_(new CHorizontalLayoutUI()),
      indent_(new CControlUI()),
      folderButton_(new CCheckBoxUI()),
      checkBox_(new CCheckBoxUI()),
      itemButton_(new COptionUI()) {
    SetFixedHeight(24);
    indent_->SetMouseEnabled(false);
    folderButton_->SetFixedWidth(16);
    // New nodes start with the folder button selected, the state that SetItemExpand sets for an
    // expanded node.
    folderButton_->Selected(true, false);
    checkBox_->SetFixedWidth(18);
    // The check box stays hidden until the view or SetVisibleCheckBtn shows it.
    checkBox_->SetVisible(false);
    itemButton_->SetAttribute("align", "left");
    itemButton_->SetAttribute("textpadding", "4,0,0,0");
    // Mouse input is off for the indent, the item button and the row. Of the row's parts, only the
    // folder button and the check box keep it.
    itemButton_->SetMouseEnabled(false);
    row_->SetMouseEnabled(false);
    row_->Add(indent_);
    row_->Add(folderButton_);
    row_->Add(checkBox_);
    row_->Add(itemButton_);
    // The base class's Add puts the row inside this element.
    CListContainerElementUI::Add(row_);
    UpdateIndent();
}

CTreeNodeUI::~CTreeNodeUI() {
    // In a view the rows of the children belong to the view's list; before
    // that, the node owns them.
    if (treeView_ == nullptr) {
        for (CTreeNodeUI* child : children_) delete child;
    }
}

std::string CTreeNodeUI::GetClass() const { return "TreeNodeUI"; }

void* CTreeNodeUI::GetInterface(std::string_view name) {
    return name == "TreeNode" ? this : CListContainerElementUI::GetInterface(name);
}

std::string CTreeNodeUI::GetText() const { return itemButton_->GetText(); }

void CTreeNodeUI::SetText(const std::string& text) { itemButton_->SetText(text); }

void CTreeNodeUI::SetVisibleFolderBtn(bool visible) { folderButton_->SetVisible(visible); }
void CTreeNodeUI::SetVisibleCheckBtn(bool visible) { checkBox_->SetVisible(visible); }

int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    // The level is the number of ancestors, so a root is level 0.
    for (const CTreeNodeUI* node = parentNode_; node != nullptr; node = node->parentNode_) ++level;
    return level;
}

void CTreeNodeUI::UpdateIndent() {
    const int width = treeView_ != nullptr ? treeView_->GetIndentWidth() : 16;
    // A node at level 2 with an indent of 16 gets 2 * 16 + 4 = 36 pixels. A node outside a view
    // uses 16 per level. Children are updated too, because their level depends on this node.
    indent_->SetFixedWidth(std::max(1, GetTreeLevel() * width + 4));
    for (CTreeNodeUI* child : children_) child->UpdateIndent();
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    if (index < 0 || index >= GetCountChild()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::vector<CTreeNodeUI*> CTreeNodeUI::GetDescendants() {
    std::vector<CTreeNodeUI*> nodes{this};
    for (CTreeNodeUI* child : children_) {
        const auto more = child->GetDescendants();
        nodes.insert(nodes.end(), more.begin(), more.end());
    }
    return nodes;
}

CTreeNodeUI* CTreeNodeUI::GetLastDescendant() {
    // The last descendant's row ends this node's block of rows in the list.
    return children_.empty() ? this : children_.back()->GetLastDescendant();
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* node) { return AddChildNodeAt(node, GetCountChild()); }

bool CTreeNodeUI::AddChildNodeAt(CTreeNodeUI* node, int index) {
    if (node == nullptr || index < 0 || index > GetCountChild()) {
        // A node that cannot be added is deleted here, so the caller gives up ownership in either
        // case.
        delete node;
        return false;
    }
    // The row goes after the previous sibling's last descendant, or right
    // after this node.
    CTreeNodeUI* before = index == 0 ? this : children_[static_cast<std::size_t>(index - 1)]->GetLastDescendant();
    node->parentNode_ = this;
    children_.insert(children_.begin() + index, node);
    node->UpdateIndent();
    if (treeView_ != nullptr) {
        // One past the row of before is the first row after the block where the new subtree
        // belongs.
        const int row = treeView_->GetItemIndex(before) + 1;
        treeView_->InsertNodeRows(node, row);
        // Reapplying this node's expanded state hides the new rows when this node is collapsed.
        treeView_->SetItemExpand(IsExpanded(), this);
    }
    return true;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* node) {
    const auto found = std::find(children_.begin(), children_.end(), node);
    if (found == children_.end()) return false;
    // In a view, the view removes the rows and the list deletes them. RemoveNodeRows also takes
    // the node out of children_.
    if (treeView_ != nullptr) return treeView_->Remove(node);
    children_.erase(found);
    delete node;
    return true;
}

void CTreeNodeUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "text") {
        SetText(std::string(value));
    } else if (name == "folderattr") {
        folderButton_->ApplyAttributeList(value);
    } else if (name == "checkboxattr") {
        checkBox_->ApplyAttributeList(value);
    } else if (name == "itemattr") {
        itemButton_->ApplyAttributeList(value);
    } else if (name == "expanded") {
        folderButton_->Selected(ParseBool(value), false);
    } else if (name == "checked") {
        checkBox_->Selected(ParseBool(value), false);
    } else {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    // A double-click is handled here and not passed on to the list element. It notifies the
    // manager first, then lets the view flip the folder.
    if (event.Type == EventType::DoubleClick && treeView_ != nullptr && IsEnabled()) {
        TNotifyUI msg{"itemdbclick", this};
        if (manager_ != nullptr) manager_->SendNotify(msg);
        treeView_->OnDBClickItem(msg, this);
        return;
    }
    // The row's check box is no tab stop of its own: Space on the row ticks it.
    if (event.Type == EventType::KeyDown && event.wParam == VK_SPACE && checkBox_->IsVisible() && IsEnabled()) {
        checkBox_->Activate();
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

// ---- view --------------------------------------------------------------

CTreeViewUI::CTreeViewUI() { GetHeader()->SetVisible(false); }

std::string CTreeViewUI::GetClass() const { return "TreeViewUI"; }

void* CTreeViewUI::GetInterface(std::string_view name) {
    return name == "TreeView" ? this : CListUI::GetInterface(name);
}

void CTreeViewUI::AttachNode(CTreeNodeUI* node) {
    node->SetTreeView(this);
    node->GetFolderButton()->SetVisible(visibleFolderButton_);
    node->GetCheckBox()->SetVisible(visibleCheckBox_);
    if (!folderAttributes_.empty()) node->GetFolderButton()->ApplyAttributeList(folderAttributes_);
    if (!checkBoxAttributes_.empty()) node->GetCheckBox()->ApplyAttributeList(checkBoxAttributes_);
    if (!itemAttributes_.empty()) node->GetItemButton()->ApplyAttributeList(itemAttributes_);
    // The handlers are cleared first, because AttachNode runs again on every tree attribute change
    // and would otherwise stack duplicate handlers.
    node->GetFolderButton()->OnNotify.Clear();
    node->GetCheckBox()->OnNotify.Clear();
    node->GetFolderButton()->OnNotify += [this, node](TNotifyUI& msg) {
        // Only selectchanged messages are handled; the node is captured by pointer.
        return msg.sType == "selectchanged" && OnFolderChanged(msg, node);
    };
    node->GetCheckBox()->OnNotify += [this, node](TNotifyUI& msg) {
        return msg.sType == "selectchanged" && OnCheckBoxChanged(msg, node);
    };
    node->UpdateIndent();
}

void CTreeViewUI::InsertNodeRows(CTreeNodeUI* node, int row) {
    for (CTreeNodeUI* each : node->GetDescendants()) {
        // Descendants come in depth-first order, so consecutive rows keep each subtree together.
        CListUI::AddAt(each, row++);
        // In the window now, so that the tree's attributes may name styles.
        AttachNode(each);
    }
    for (CTreeNodeUI* each : node->GetDescendants()) {
        // A second pass, after every row is in, applies each parent's expanded state to the rows
        // beneath it.
        if (each->IsHasChild()) SetItemExpand(each->IsExpanded(), each);
    }
}

bool CTreeViewUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    auto* node = As<CTreeNodeUI>(control);
    // Controls that are not tree nodes go into the list as plain rows.
    if (node == nullptr) return CListUI::AddAt(control, index);
    if (index < 0 || index > GetCount()) {
        // Ownership passes here as in AddChildNodeAt: a node with an index out of range is
        // deleted.
        delete node;
        return false;
    }
    InsertNodeRows(node, index);
    return true;
}

void CTreeViewUI::RemoveNodeRows(CTreeNodeUI* node) {
    // Children first, last one first; each row is deleted by the list.
    while (node->IsHasChild()) RemoveNodeRows(node->children_.back());
    if (CTreeNodeUI* parent = node->GetParentNode()) {
        auto& siblings = parent->children_;
        // The node leaves its parent's children before its row goes, so the parent no longer
        // points at a deleted node.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    CListUI::RemoveAt(GetItemIndex(node));
}

bool CTreeViewUI::Remove(CControlUI* control) {
    auto* node = As<CTreeNodeUI>(control);
    // Nodes that are not in the list, and controls that are not nodes, go to the list's own
    // Remove.
    if (node == nullptr || GetItemIndex(node) < 0) return CListUI::Remove(control);
    RemoveNodeRows(node);
    return true;
}

bool CTreeViewUI::RemoveAt(int index) { return Remove(GetItemAt(index)); }

// Nodes attached to the view do not delete their children in their destructor, so the list deletes
// each node exactly once.
void CTreeViewUI::RemoveAll() { CListUI::RemoveAll(); }

void CTreeViewUI::SetItemExpand(bool expanded, CTreeNodeUI* node) {
    if (node == nullptr) return;
    // The folder button is set only when it differs, so its state matches the one applied.
    if (node->GetFolderButton()->IsSelected() != expanded) node->GetFolderButton()->Selected(expanded, false);
    for (CTreeNodeUI* child : node->children_) {
        // A child is shown only when this node is expanded and itself visible, so collapsing hides
        // every level below. Each child then applies its own expanded state to its children.
        child->SetVisible(expanded && node->IsVisible());
        SetItemExpand(child->IsExpanded(), child);
    }
    NeedUpdate();
}

void CTreeViewUI::SetItemCheckBox(bool selected, CTreeNodeUI* node) {
    // The new state goes to the node and to every descendant alike.
    for (CTreeNodeUI* each : node->GetDescendants()) each->GetCheckBox()->Selected(selected, false);
}

bool CTreeViewUI::OnCheckBoxChanged(TNotifyUI&, CTreeNodeUI* node) {
    SetItemCheckBox(node->GetCheckBox()->IsSelected(), node);
    return true;
}

bool CTreeViewUI::OnFolderChanged(TNotifyUI&, CTreeNodeUI* node) {
    SetItemExpand(node->GetFolderButton()->IsSelected(), node);
    return true;
}

bool CTreeViewUI::OnDBClickItem(TNotifyUI&, CTreeNodeUI* node) {
    // Nodes without children ignore the double-click. A parent's folder button is flipped, and the
    // flip reaches the view through the selectchanged handler.
    if (node->IsHasChild()) node->GetFolderButton()->Selected(!node->IsExpanded());
    return true;
}

void CTreeViewUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "visiblefolderbtn") {
        visibleFolderButton_ = ParseBool(value);
    } else if (name == "visiblecheckbtn") {
        visibleCheckBox_ = ParseBool(value);
    } else if (name == "indent") {
        // Negative indents are read as 0.
        indent_ = std::max(0, ParseInt(value));
    } else if (name == "folderattr") {
        folderAttributes_ = std::string(value);
    } else if (name == "checkboxattr") {
        checkBoxAttributes_ = std::string(value);
    } else if (name == "itemattr") {
        itemAttributes_ = std::string(value);
    } else {
        CListUI::SetAttribute(name, value);
        return;
    }
    // Every node row gets the new settings at once. AttachNode reapplies the visibility flags and
    // attribute lists and recomputes the indent.
    for (int index = 0; index < GetCount(); ++index) {
        if (auto* node = As<CTreeNodeUI>(GetItemAt(index))) AttachNode(node);
    }
}

}  // namespace korvane::toolkit
