#pragma once

#include "ui/controls/list_ex.h"

namespace korvane::ui {

// A row made of cells that shows a node of a tree list.
class CListContainerNodeUI : public toolkit::CListContainerElementUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    CListExUI::Node* GetNode() const { return node_; }
    void SetNode(CListExUI::Node* node) { node_ = node; }

private:
    CListExUI::Node* node_ = nullptr;
};

}  // namespace korvane::ui
