#pragma once

#include "ui/toolkit/tree_view.h"

namespace korvane::ui {

// A tree of check boxes with three states: a node is checked when all its
// children are, partly checked (checked with the partial mark) when some
// are, and clear when none is. Checking a node gives all its descendants
// its state; its ancestors then follow. After a check box changed this way
// the tree sends "checkboxselectchanged" from that check box. A node's
// folder button expands and collapses it, and so does a double click.
class CFileTreeUI : public toolkit::CTreeViewUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // Recomputes the marks of the node's ancestors from their children,
    // after the node's own check box was set without notification.
    void UpdateAncestorChecks(toolkit::CTreeNodeUI* node);

protected:
    bool OnCheckBoxChanged(toolkit::TNotifyUI& msg, toolkit::CTreeNodeUI* node) override;
    bool OnDBClickItem(toolkit::TNotifyUI& msg, toolkit::CTreeNodeUI* node) override;
};

}  // namespace korvane::ui
