#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/found_file_set.h"
#include "app/found_item.h"
#include "app/preview_session.h"
#include "app/result_view.h"
#include "app/source_catalogue.h"
#include "ui/toolkit/window.h"
#include "ui/windows/preview_pane.h"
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
// (SelectedFileInfo, BtnRecover), sorting by a column, the preview of the
// selected row in PreviewEdit, and Recover: of the checked files, or of the
// one previewed file when its row is activated (double click, Enter). One
// list stands for all the files of a node: being virtual, it needs no
// pages.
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
    // "itemselect" and "itemactivate"; a column's "headerclick";
    // ChkSelAll's "selectchanged"; BtnRecover's click.
    void OnTreeNotify(toolkit::TNotifyUI& msg);
    void OnListCheck(toolkit::TNotifyUI& msg);
    void OnListSelect(toolkit::TNotifyUI& msg);
    void OnListActivate(toolkit::TNotifyUI& msg);
    void OnHeaderClick(toolkit::TNotifyUI& msg);
    void OnSelectAll(toolkit::TNotifyUI& msg);
    void Recover();
    // The language changed: the summary and the category names.
    void RewriteTexts();

    // The row selected for the preview.
    std::optional<app::FoundItem> SelectedItem() const { return selected_; }
    CPreviewPane& Preview() { return preview_; }
    const app::FoundFileSet& Files() const { return files_; }

private:
    struct ExtensionNode {
        const std::vector<std::size_t>* files = nullptr;
        std::string icon;
    };

    void FillTree();
    void AddExtensionNode(const std::string& extension, const std::vector<std::size_t>& files);
    void ListNode(toolkit::CTreeNodeUI* node);
    // Shows a row's item in the preview pane: a folder's word at once, a
    // file's contents after the progress window has read them.
    void PreviewRow(int row);
    // The recovery folder the user chooses; none when the user cancels or
    // declines a folder on a scanned source.
    std::optional<std::string> ChooseDestination();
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
    app::ResultView view_{sources_};
    // Keeps the last preview's media file until the next preview.
    app::PreviewSession previews_{view_};
    CPreviewPane preview_{window_};
};

}  // namespace korvane::ui
