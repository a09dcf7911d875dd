/*
 * Adds nodes whose rows are made of cells to the tree list. The row is tied to its node before it
 * is placed where the tree's order puts it.
 */
#include "ui/controls/disk_list.h"

#include "ui/controls/list_container_node.h"

namespace korvane::ui {

std::string CDiskListUI::GetClass() const { return "DiskListUI"; }

void* CDiskListUI::GetInterface(std::string_view name) {
    return name == "DiskList" ? this : CListExUI::GetInterface(name);
}

CListExUI::Node* CDiskListUI::AddContainerNode(Node* parent) {
    if (parent == nullptr) parent = GetRoot();
    auto* row = new CListContainerNodeUI();
    std::unique_ptr<Node> node = MakeNode(parent, std::string(), row);
    // The row knows its node before placement, so its expand mark and clicks can find it.
    row->SetNode(node.get());
    // The list deletes a row it cannot place.
    if (InsertRow(RowIndexForNewChild(parent), kRowHeight, row) < 0) return nullptr;
    // Linking only after placement succeeds means a failed insert leaves the tree unchanged; the
    // unlinked node is then destroyed.
    return Link(std::move(node));
}

}  // namespace korvane::ui
