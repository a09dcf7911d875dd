#include "ui/controls/pagination.h"

#include <string>

#include "ui/toolkit/paint_manager.h"

namespace korvane::ui {

using toolkit::CButtonUI;
using toolkit::CLabelUI;
using toolkit::COptionUI;

namespace {

constexpr const char* kButtonLook =
    "textcolor=\"#FF505050\" bkcolor=\"#FFF3F3F3\" bordersize=\"1\" bordercolor=\"#FFDDDDDD\" "
    "hotbkcolor=\"#FFE6EEF7\" pushedbkcolor=\"#FFD5E3F2\" disabledtextcolor=\"#FFB4B4B4\"";
constexpr const char* kPageLook =
    "group=\"PAGINATION\" width=\"32\" selectedbkcolor=\"#FF0078D4\" "
    "selectedtextcolor=\"#FFFFFFFF\"";
constexpr const char* kGapLook =
    "text=\"...\" width=\"16\" align=\"center\" textcolor=\"#FF808080\" visible=\"false\"";

}  // namespace

CPaginationUI::CPaginationUI()
    : prev_(new CButtonUI()), next_(new CButtonUI()), gaps_{new CLabelUI(), new CLabelUI()} {
    const auto handler = [this](toolkit::TNotifyUI& msg) { return OnButtonNotify(msg); };
    prev_->ApplyAttributeList(kButtonLook);
    prev_->ApplyAttributeList("width=\"30\" text=\"Prev\"");
    next_->ApplyAttributeList(kButtonLook);
    next_->ApplyAttributeList("width=\"30\" text=\"Next\"");
    prev_->OnNotify += handler;
    next_->OnNotify += handler;
    for (CLabelUI* gap : gaps_) gap->ApplyAttributeList(kGapLook);
    gaps_[0]->ApplyAttributeList("bordersize=\"1\" bordercolor=\"#FFFFFFFF\"");
    for (int index = 0; index < kButtonLimit; ++index) {
        auto* page = new COptionUI();
        page->ApplyAttributeList(kButtonLook);
        page->ApplyAttributeList(kPageLook);
        page->OnNotify += handler;
        pages_.push_back(page);
    }

    Add(new toolkit::CControlUI());
    Add(prev_);
    for (int index = 0; index < kHeadCount; ++index) Add(pages_[static_cast<std::size_t>(index)]);
    Add(gaps_[0]);
    for (int index = kHeadCount; index < kHeadCount + kMiddleCount; ++index)
        Add(pages_[static_cast<std::size_t>(index)]);
    Add(gaps_[1]);
    for (int index = kHeadCount + kMiddleCount; index < kButtonLimit; ++index) {
        Add(pages_[static_cast<std::size_t>(index)]);
    }
    Add(next_);
    Add(new toolkit::CControlUI());
    Rearrange();
}

std::string CPaginationUI::GetClass() const { return "PaginationUI"; }

void* CPaginationUI::GetInterface(std::string_view name) {
    return name == "Pagination" ? this : CHorizontalLayoutUI::GetInterface(name);
}

COptionUI* CPaginationUI::GetPageButton(int index) const {
    return index >= 0 && index < kButtonLimit ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

CLabelUI* CPaginationUI::GetGap(int index) const {
    return index == 0 || index == 1 ? gaps_[index] : nullptr;
}

bool CPaginationUI::OnButtonNotify(toolkit::TNotifyUI& msg) {
    // A page button reports its new state after the click, which has
    // renumbered the buttons already: the selection goes back to the
    // button of the current page.
    if (msg.sType == "selectchanged") {
        SelectCurrentPage();
        return true;
    }
    if (msg.sType != "click") return false;
    if (msg.pSender == prev_) {
        if (currentPage_ > 1) --currentPage_;
    } else if (msg.pSender == next_) {
        if (currentPage_ < pageCount_) ++currentPage_;
    } else {
        currentPage_ = static_cast<int>(msg.pSender->GetTag());
    }
    if (manager_ != nullptr) manager_->SendNotify(this, "updatepage");
    Rearrange();
    return true;
}

void CPaginationUI::Number(int first, int count, int firstPage) {
    for (int index = first; index < first + count; ++index) {
        COptionUI* page = pages_[static_cast<std::size_t>(index)];
        const int number = firstPage + index - first;
        page->SetText(std::to_string(number));
        page->SetTag(static_cast<std::uintptr_t>(number));
        page->SetVisible(true);
    }
}

void CPaginationUI::Rearrange() {
    if (currentPage_ > pageCount_) return;
    prev_->SetEnabled(currentPage_ > 1);
    next_->SetEnabled(currentPage_ < pageCount_);
    for (COptionUI* page : pages_) page->SetVisible(false);
    constexpr int kHalf = (kButtonLimit - 1) / 2;
    constexpr int kMiddleHalf = (kMiddleCount - 1) / 2;
    constexpr int kTailStart = kHeadCount + kMiddleCount;
    if (pageCount_ <= kButtonLimit) {
        Number(0, std::max(pageCount_, 0), 1);
        gaps_[0]->SetVisible(false);
        gaps_[1]->SetVisible(false);
    } else if (currentPage_ <= kHalf + 1) {
        Number(0, kTailStart, 1);
        Number(kTailStart, kTailCount, pageCount_ - kTailCount + 1);
        gaps_[0]->SetVisible(false);
        gaps_[1]->SetVisible(true);
    } else if (currentPage_ < pageCount_ - kHalf) {
        Number(0, kHeadCount, 1);
        Number(kHeadCount, kMiddleCount, currentPage_ - kMiddleHalf);
        Number(kTailStart, kTailCount, pageCount_ - kTailCount + 1);
        gaps_[0]->SetVisible(true);
        gaps_[1]->SetVisible(true);
    } else {
        Number(0, kHeadCount, 1);
        Number(kHeadCount, kButtonLimit - kHeadCount, pageCount_ - (kButtonLimit - kHeadCount) + 1);
        gaps_[0]->SetVisible(true);
        gaps_[1]->SetVisible(false);
    }
    SelectCurrentPage();
    NeedUpdate();
}

void CPaginationUI::SelectCurrentPage() {
    for (COptionUI* page : pages_) {
        const bool current =
            page->IsOwnVisible() && static_cast<int>(page->GetTag()) == currentPage_;
        if (current != page->IsSelected()) page->Selected(current, false);
    }
}

}  // namespace korvane::ui
