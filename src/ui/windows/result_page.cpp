#include "ui/windows/result_page.h"

namespace korvane::ui {

CResultPage::CResultPage(toolkit::WindowImplBase&, app::SourceCatalogue&) {}

void CResultPage::Fill(std::vector<app::FoundItem> found) { found_ = std::move(found); }

void CResultPage::Clear() { found_.clear(); }

void CResultPage::OnTreeNotify(toolkit::TNotifyUI&) {}

void CResultPage::OnListCheck(toolkit::TNotifyUI&) {}

void CResultPage::OnHeaderClick(toolkit::TNotifyUI&) {}

void CResultPage::OnSelectAll(toolkit::TNotifyUI&) {}

void CResultPage::Recover() {}

void CResultPage::RewriteTexts() {}

std::optional<app::FoundItem> CResultPage::SelectedItem() const {
    if (found_.empty()) return std::nullopt;
    return found_.front();
}

}  // namespace korvane::ui
