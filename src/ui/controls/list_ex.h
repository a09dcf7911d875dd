#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/smooth_wheel.h"
#include "ui/toolkit/list.h"

namespace korvane::ui {

// A list whose rows form a tree: each node has a row, placed after its
// parent's other descendants, hidden while an ancestor is collapsed.
// Label rows draw their indent and an expand mark (levels 0 to 2) in
// markup. Rows may also be made of cells that follow the header's columns.
// The wheel scrolls smoothly.
class CListExUI : public toolkit::CListUI {
public:
    struct Node {
        std::vector<std::unique_ptr<Node>> children;
        Node* parent = nullptr;
        // -1 for the root, 0 for top-level rows.
        int level = -1;
        bool expanded = true;
        std::string text;
        // The row that shows the node (none for the root).
        toolkit::CControlUI* row = nullptr;

        // The node itself when it has no children.
        Node* LastDescendant();
    };

    // The wheel's animation timer.
    static constexpr unsigned kScrollTimer = 10;

    CListExUI();
    ~CListExUI() override;
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // The invisible root; top-level nodes are its children.
    Node* GetRoot() const { return root_.get(); }
    // Adds a label row for a new node under parent (the root when none);
    // name names the row. nullptr when the row cannot be placed.
    Node* AddNode(const std::string& text, Node* parent = nullptr, const std::string& name = {});
    // Removes the node's children with their rows; with removeRows also
    // the node and its own row (the selection is cleared). False for the
    // root or no node.
    bool RemoveNode(Node* node, bool removeRows = true);
    // Expands or collapses the node: descendants show when all their
    // ancestors are expanded.
    void SetChildVisible(Node* node, bool expanded);
    // The node a row shows, or nullptr.
    Node* NodeOfRow(toolkit::CControlUI* row) const;

    bool AddHeaderItem(toolkit::CListHeaderItemUI* item);
    // A header column with the text, its style (vertically centred, one
    // line) and a fixed width.
    toolkit::CListHeaderItemUI* InsertColumn(int index, const std::string& text, unsigned textStyle,
                                             int width);
    // Inserts a row of the given height with one cell (a horizontal layout)
    // per header column; returns its index, or -1 (the row is deleted).
    int InsertRow(int index, int height, toolkit::CListContainerElementUI* row);
    int InsertRow(int index, int height);
    // Puts a control into a cell (with a small inset); false (and the
    // control deleted) when there is no such cell.
    bool SetCellControl(int row, int column, toolkit::CControlUI* control);
    // Puts a label with the text (markup shown, end ellipsis) into a cell.
    bool SetCellText(int row, int column, const std::string& text, const std::string& name = {});

    // Removing a node's row removes the node with its children.
    bool Remove(toolkit::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void DoEvent(toolkit::TEventUI& event) override;

protected:
    // A new node under parent shown by row, not yet linked: a top-level
    // node starts expanded, and the row is hidden under a collapsed or
    // hidden parent.
    std::unique_ptr<Node> MakeNode(Node* parent, std::string text, toolkit::CControlUI* row) const;
    // Where a new child's row goes: after the parent's last descendant, or
    // right after the parent (at 0 under the root).
    int RowIndexForNewChild(const Node* parent) const;
    // Makes the node the parent's last child.
    Node* Link(std::unique_ptr<Node> node);

private:
    // The markup of a label row: indent, expand mark, text.
    static std::string RowMarkup(const Node& node);
    void ScrollStep();

    std::unique_ptr<Node> root_;
    SmoothWheel wheel_;
};

}  // namespace korvane::ui
