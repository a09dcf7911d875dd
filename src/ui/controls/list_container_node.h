#pragma once

#include "ui/controls/list_ex.h"

namespace korvane::ui {

// A row made of cells that shows a node of a tree list. A node with
// children shows an expand mark at its level's indent, pointing right while
// collapsed and down while expanded; a click on it expands or collapses
// the node.
class CListContainerNodeUI : public toolkit::CListContainerElementUI {
public:
    // How far each level's mark is moved right.
    static constexpr int kLevelIndent = 30;
    static constexpr int kMarkSize = 16;

    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    CListExUI::Node* GetNode() const { return node_; }
    void SetNode(CListExUI::Node* node) { node_ = node; }

    // Where the expand mark is, in window coordinates; empty when the node
    // has no children.
    toolkit::Rect ExpandMarkArea() const;

    void DoEvent(toolkit::TEventUI& event) override;
    void DoPaint(toolkit::PaintContext& context, const toolkit::Rect& dirty) override;

private:
    CListExUI::Node* node_ = nullptr;
};

}  // namespace korvane::ui
