#pragma once

#include <vector>

#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"

namespace korvane::toolkit {

class CTreeViewUI;

// A node of a tree view: one row with an indent, a folder button (selected
// = expanded), a check box and the item's text. Child nodes are rows of the
// same list, placed under their parent.
class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* parent = nullptr);
    ~CTreeNodeUI() override;
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // The text is the item's text.
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    std::string GetItemText() const { return GetText(); }
    void SetItemText(const std::string& text) { SetText(text); }

    CCheckBoxUI* GetFolderButton() const { return folderButton_; }
    CCheckBoxUI* GetCheckBox() const { return checkBox_; }
    COptionUI* GetItemButton() const { return itemButton_; }
    CHorizontalLayoutUI* GetTreeNodeHoriznotal() const { return row_; }
    void SetVisibleFolderBtn(bool visible);
    void SetVisibleCheckBtn(bool visible);
    bool IsCheckBoxSelected() const { return checkBox_->IsSelected(); }
    void SetCheckBoxSelected(bool selected, bool sendNotify = false) { checkBox_->Selected(selected, sendNotify); }
    bool IsExpanded() const { return folderButton_->IsSelected(); }

    // Children, in order.
    bool AddChildNode(CTreeNodeUI* node);
    bool AddChildNodeAt(CTreeNodeUI* node, int index);
    bool RemoveChildNode(CTreeNodeUI* node);
    int GetCountChild() const { return static_cast<int>(children_.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    bool IsHasChild() const { return !children_.empty(); }
    CTreeNodeUI* GetParentNode() const { return parentNode_; }
    // 0 for a top-level node.
    int GetTreeLevel() const;
    // The node and all its descendants, in row order.
    std::vector<CTreeNodeUI*> GetDescendants();
    CTreeNodeUI* GetLastDescendant();

    CTreeViewUI* GetTreeView() const { return treeView_; }
    void SetTreeView(CTreeViewUI* view) { treeView_ = view; }
    void SetParentNode(CTreeNodeUI* parent) { parentNode_ = parent; }
    // Re-indents after the node moved in the tree.
    void UpdateIndent();

    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;

private:
    friend class CTreeViewUI;
    CTreeNodeUI* parentNode_;
    CTreeViewUI* treeView_ = nullptr;
    std::vector<CTreeNodeUI*> children_;
    CHorizontalLayoutUI* row_;
    CControlUI* indent_;
    CCheckBoxUI* folderButton_;
    CCheckBoxUI* checkBox_;
    COptionUI* itemButton_;
};

// A list whose rows are tree nodes. A folder button's change expands or
// collapses its node, a double click toggles it, and a check box's change
// gives every descendant the same state; derived views refine these.
class CTreeViewUI : public CListUI {
public:
    CTreeViewUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // Adds a top-level node (with its children) at the end or at a row.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    // Removes a node with its children.
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // Shows or hides a node's descendants: a descendant shows when all its
    // ancestors are expanded.
    void SetItemExpand(bool expanded, CTreeNodeUI* node);
    void SetItemCheckBox(bool selected, CTreeNodeUI* node);
    int GetIndentWidth() const { return indent_; }
    bool IsVisibleFolderBtn() const { return visibleFolderButton_; }
    bool IsVisibleCheckBtn() const { return visibleCheckBox_; }

    void SetAttribute(std::string_view name, std::string_view value) override;

    // Places a node's rows (and its descendants') in the list; used when a
    // node gains a child.
    void InsertNodeRows(CTreeNodeUI* node, int row);
    // Wires a node's buttons to the view's handlers.
    void AttachNode(CTreeNodeUI* node);

protected:
    virtual bool OnCheckBoxChanged(TNotifyUI& msg, CTreeNodeUI* node);
    virtual bool OnFolderChanged(TNotifyUI& msg, CTreeNodeUI* node);
    virtual bool OnDBClickItem(TNotifyUI& msg, CTreeNodeUI* node);

private:
    friend class CTreeNodeUI;
    void RemoveNodeRows(CTreeNodeUI* node);
    int indent_ = 16;
    bool visibleFolderButton_ = true;
    bool visibleCheckBox_ = false;
    std::string folderAttributes_;
    std::string checkBoxAttributes_;
    std::string itemAttributes_;
};

}  // namespace korvane::toolkit
