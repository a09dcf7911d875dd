#pragma once

#include <optional>
#include <vector>

#include "app/found_item.h"
#include "app/source_catalogue.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

// The result page: the found files by category and extension, the list of
// a chosen extension's files and the recovery of the checked ones.
class CResultPage {
public:
    CResultPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources);
    // The search results: groups them by extension, fills FileTree, lists the first node.
    void Fill(std::vector<app::FoundItem> found);
    void Clear();
    void OnTreeNotify(toolkit::TNotifyUI& msg);
    void OnListCheck(toolkit::TNotifyUI& msg);
    void OnHeaderClick(toolkit::TNotifyUI& msg);
    void OnSelectAll(toolkit::TNotifyUI& msg);
    void Recover();
    void RewriteTexts();
    // The row selected for the preview.
    std::optional<app::FoundItem> SelectedItem() const;

private:
    std::vector<app::FoundItem> found_;
};

}  // namespace korvane::ui
