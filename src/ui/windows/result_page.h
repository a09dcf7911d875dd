#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/found_file_set.h"
#include "app/found_item.h"
#include "app/source_catalogue.h"
#include "ui/toolkit/window.h"
#include "ui/windows/recovery_folder_dialog.h"
#include "ui/windows/result_list_model.h"

namespace korvane::toolkit {
class CTreeNodeUI;
class CCheckBoxUI;
class CVirtualListUI;
}  // namespace korvane::toolkit

namespace korvane::ui {

class CFileTreeUI;

// The result page: the found files in a tree of categories and extensions
// (TypeTree), the files of the chosen node in a list that draws only the
// rows in view (FileList), check marks that agree across tree, list and
// the list's ChkSelAll box, the summary of what is checked
// (SelectedFileInfo, BtnRecover), sorting by a column, the row handed to
// the preview, and Recover. One list stands for all the files of a node:
// being virtual, it needs no pages.
class CResultPage {
public:
    CResultPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources);
    ~CResultPage();
    CResultPage(const CResultPage&) = delete;
    CResultPage& operator=(const CResultPage&) = delete;

    // The search results: groups them by extension, fills TypeTree, lists
    // the first node. Nothing stays checked from earlier results.
    void Fill(std::vector<app::FoundItem> found);
    void Clear();
    // Tests answer the folder question instead of a person.
    void UseFolderDialog(std::unique_ptr<RecoveryFolderDialog> folders) { folders_ = std::move(folders); }

    // Notifications the main window routes here: TypeTree's "itemselect"
    // and "checkboxselectchanged"; FileList's "list_check_click" and
    // "itemselect"; a column's "headerclick"; ChkSelAll's "selectchanged";
    // BtnRecover's click.
    void OnTreeNotify(toolkit::TNotifyUI& msg);
    void OnListCheck(toolkit::TNotifyUI& msg);
    void OnListSelect(toolkit::TNotifyUI& msg);
    void OnHeaderClick(toolkit::TNotifyUI& msg);
    void OnSelectAll(toolkit::TNotifyUI& msg);
    void Recover();
    // The language changed: the summary and the category names.
    void RewriteTexts();

    // The row selected for the preview (a later part presents it).
    std::optional<app::FoundItem> SelectedItem() const { return selected_; }
    const app::FoundFileSet& Files() const { return files_; }

private:
    struct ExtensionNode {
        const std::vector<std::size_t>* files = nullptr;
        std::string icon;
    };

    void FillTree();
    void AddExtensionNode(const std::string& extension, const std::vector<std::size_t>& files);
    void ListNode(toolkit::CTreeNodeUI* node);
    // Hands a row's item to the preview.
    void PreviewRow(int row);
    void CheckNode(toolkit::CTreeNodeUI* node, bool checked);
    // The state of the listed rows on ChkSelAll and the listed node's box.
    void ShowListedChecks();
    void UpdateSummary();
    void WriteCategoryTexts();
    // Whether node is the listed node or one of its ancestors.
    bool Covers(toolkit::CTreeNodeUI* node) const;
    CFileTreeUI* Tree() const;
    toolkit::CVirtualListUI* List() const;
    toolkit::CCheckBoxUI* SelectAllBox() const;

    toolkit::WindowImplBase& window_;
    app::SourceCatalogue& sources_;
    std::unique_ptr<RecoveryFolderDialog> folders_;
    app::FoundFileSet files_;
    CResultListModel model_{files_};
    std::map<const toolkit::CTreeNodeUI*, ExtensionNode> extensionNodes_;
    toolkit::CTreeNodeUI* listed_ = nullptr;
    // Each column's last direction: 1 ascending, -1 descending.
    std::map<int, int> sortDirections_;
    std::optional<app::FoundItem> selected_;
};

}  // namespace korvane::ui
