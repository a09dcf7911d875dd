#pragma once

#include "ui/controls/list_ex.h"

namespace korvane::ui {

// The list of disks with their partitions and of loaded image files: a
// tree list whose rows are made of cells, one per header column.
class CDiskListUI : public CListExUI {
public:
    // The height of every node row.
    static constexpr int kRowHeight = 30;

    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    // Adds a node under parent (the root when none) whose row has one empty
    // cell per column, for the caller to fill; nullptr when the row cannot
    // be placed.
    Node* AddContainerNode(Node* parent = nullptr);
};

}  // namespace korvane::ui
