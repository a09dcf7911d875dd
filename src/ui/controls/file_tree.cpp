/*
 * Keeps a tree's three-state check boxes consistent. A changed box clears its partial mark and is
 * copied down to every descendant. Each ancestor, bottom up, is then recomputed from its direct
 * children. One notification is sent for the whole change.
 */
#include "ui/controls/file_tree.h"

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

using toolkit::CCheckBoxUI;
using toolkit::CTreeNodeUI;

std::string CFileTreeUI::GetClass() const { return "FileTreeUI"; }

void* CFileTreeUI::GetInterface(std::string_view name) {
    return name == "FileTree" ? this : CTreeViewUI::GetInterface(name);
}

bool CFileTreeUI::OnCheckBoxChanged(toolkit::TNotifyUI&, CTreeNodeUI* node) {
    CCheckBoxUI* box = node->GetCheckBox();
    // A click always gives a full state, never a partial one.
    box->SetPartial(false);
    const bool checked = box->IsSelected();
    for (CTreeNodeUI* descendant : node->GetDescendants()) {
        // GetDescendants may list the node itself, which keeps the state just chosen.
        if (descendant == node) continue;
        descendant->GetCheckBox()->Selected(checked, false);
        descendant->GetCheckBox()->SetPartial(false);
    }
    // Ancestors are settled only after all descendants, because each reads its children's marks.
    UpdateAncestorChecks(node);
    if (manager_ != nullptr) manager_->SendNotify(box, "checkboxselectchanged");
    return true;
}

void CFileTreeUI::UpdateAncestorChecks(CTreeNodeUI* node) {
    for (CTreeNodeUI* ancestor = node->GetParentNode(); ancestor != nullptr;
         ancestor = ancestor->GetParentNode()) {
        int full = 0;
        bool partial = false;
        // A selected child with the partial mark counts as partial, not full. For example, three
        // children with two full and one partial leave the ancestor checked and partial.
        for (int index = 0; index < ancestor->GetCountChild(); ++index) {
            const CCheckBoxUI* box = ancestor->GetChildNode(index)->GetCheckBox();
            if (!box->IsSelected()) continue;
            if (box->IsPartial())
                partial = true;
            else
                ++full;
        }
        CCheckBoxUI* box = ancestor->GetCheckBox();
        // Every child is full only when none is partial or clear.
        if (full == ancestor->GetCountChild()) {
            box->Selected(true, false);
            box->SetPartial(false);
        } else if (full > 0 || partial) {
            box->Selected(true, false);
            box->SetPartial(true);
        } else {
            box->Selected(false, false);
            box->SetPartial(false);
        }
    }
}

bool CFileTreeUI::OnDBClickItem(toolkit::TNotifyUI&, CTreeNodeUI* node) {
    // Toggling the folder button expands or collapses the node, as a click on that button does.
    node->GetFolderButton()->Selected(!node->GetFolderButton()->IsSelected());
    return true;
}

}  // namespace korvane::ui
