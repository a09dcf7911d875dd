/*
 * Builds the bar's children once and renumbers them on every change. A click moves currentPage_,
 * sends "updatepage" and calls Rearrange, which hides all page buttons and then, through Number,
 * shows and labels those the current arrangement needs. SetPos first runs FitToWidth, which sizes
 * the buttons by their texts and recounts how many head, middle and tail buttons fit, rearranging
 * only when those counts change. Each page button's tag holds the page it shows, and both a click
 * and SelectCurrentPage read it.
 */
#include "ui/controls/pagination.h"

#include <algorithm>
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
    "group=\"PAGINATION\" selectedbkcolor=\"#FF0078D4\" "
    "selectedtextcolor=\"#FFFFFFFF\"";
// The gap's width matches kGapWidth, which FitToWidth counts once for each of the two gaps.
constexpr const char* kGapLook =
    "text=\"...\" width=\"16\" align=\"center\" textcolor=\"#FF808080\" visible=\"false\"";
constexpr int kPrevNextWidth = 30;
constexpr int kPageWidth = 32;
constexpr int kGapWidth = 16;
// Room a button's text needs beside it.
constexpr int kTextMargin = 10;

// Sets a width only when it changes, since every change lays the window
// out again.
void KeepWidth(toolkit::CControlUI* control, int width) {
    if (control->GetFixedWidth() != width) control->SetFixedWidth(width);
}

}  // namespace

CPaginationUI::CPaginationUI()
    : prev_(new CButtonUI()), next_(new CButtonUI()), gaps_{new CLabelUI(), new CLabelUI()} {
    // One handler serves Prev, Next and every page button, and tells them apart by the sender.
    const auto handler = [this](toolkit::TNotifyUI& msg) { return OnButtonNotify(msg); };
    prev_->ApplyAttributeList(kButtonLook);
    prev_->ApplyAttributeList("text=\"Prev\"");
    next_->ApplyAttributeList(kButtonLook);
    next_->ApplyAttributeList("text=\"Next\"");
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

    // Children go in left to right, so pages_ 0-1 are the head, 2-8 the middle and 9-10 the tail,
    // which are the places Number picks from; the plain controls at both ends are the two spacers
    // that FitToWidth counts.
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
    // With no pages yet, this disables Prev and Next and shows no page button.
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
        // Number set the tag to the page the button shows.
        currentPage_ = static_cast<int>(msg.pSender->GetTag());
    }
    // Sent before Rearrange, so a page count the owner sets in response is used in the new
    // arrangement.
    if (manager_ != nullptr) manager_->SendNotify(this, "updatepage");
    Rearrange();
    return true;
}

void CPaginationUI::Number(int first, int count, int firstPage) {
    // The places: the shown head buttons, middle buttons and tail buttons.
    std::vector<int> places;
    for (int index = 0; index < headShown_; ++index) places.push_back(index);
    for (int index = 0; index < middleShown_; ++index) places.push_back(kHeadCount + index);
    for (int index = 0; index < tailShown_; ++index) places.push_back(kButtonLimit - tailShown_ + index);
    // Example: head 1, middle 3 and tail 1 give places 0, 2, 3, 4, 10, and Number(1, 3, 9) then
    // shows pages 9, 10, 11 on buttons 2, 3, 4; places past the shown count are skipped.
    for (int place = first; place < first + count && place < static_cast<int>(places.size()); ++place) {
        COptionUI* page = pages_[static_cast<std::size_t>(places[static_cast<std::size_t>(place)])];
        const int number = firstPage + place - first;
        page->SetText(std::to_string(number));
        page->SetTag(static_cast<std::uintptr_t>(number));
        page->SetVisible(true);
    }
}

void CPaginationUI::Rearrange() {
    // Returns before touching any button, so the bar keeps its last arrangement.
    if (currentPage_ > pageCount_) return;
    prev_->SetEnabled(currentPage_ > 1);
    next_->SetEnabled(currentPage_ < pageCount_);
    for (COptionUI* page : pages_) page->SetVisible(false);
    const int limit = GetShownButtonLimit();
    const int half = (limit - 1) / 2;
    const int middleHalf = (middleShown_ - 1) / 2;
    const int tailStart = headShown_ + middleShown_;
    // Example with eleven shown buttons (half 5, middleHalf 3, tailStart 9): up to 11 pages, every
    // page gets a button. With 20 pages, page 6 or below shows 1-9 ... 19 20; pages 7-14 show 1 2
    // ... the seven around the current page ... 19 20 (7-13 for page 10); page 15 on shows 1 2 ...
    // 12-20. With limit 0 nothing is numbered.
    if (pageCount_ <= limit || limit == 0) {
        Number(0, std::max(pageCount_, 0), 1);
        gaps_[0]->SetVisible(false);
        gaps_[1]->SetVisible(false);
    } else if (currentPage_ <= half + 1) {
        Number(0, tailStart, 1);
        Number(tailStart, tailShown_, pageCount_ - tailShown_ + 1);
        gaps_[0]->SetVisible(false);
        gaps_[1]->SetVisible(true);
    } else if (currentPage_ < pageCount_ - half) {
        Number(0, headShown_, 1);
        Number(headShown_, middleShown_, currentPage_ - middleHalf);
        Number(tailStart, tailShown_, pageCount_ - tailShown_ + 1);
        gaps_[0]->SetVisible(true);
        gaps_[1]->SetVisible(true);
    } else {
        Number(0, headShown_, 1);
        Number(headShown_, limit - headShown_, pageCount_ - (limit - headShown_) + 1);
        gaps_[0]->SetVisible(true);
        gaps_[1]->SetVisible(false);
    }
    SelectCurrentPage();
    NeedUpdate();
}

void CPaginationUI::FitToWidth(int width) {
    if (manager_ == nullptr) return;
    const auto textWidth = [this](const std::string& text, int least) {
        return std::max(least, manager_->MeasureText(text, -1).cx + kTextMargin);
    };
    KeepWidth(prev_, textWidth(prev_->GetText(), kPrevNextWidth));
    KeepWidth(next_, textWidth(next_->GetText(), kPrevNextWidth));
    // All page buttons share one width, that of the largest page number.
    const int pageWidth = textWidth(std::to_string(std::max(pageCount_, 1)), kPageWidth);
    for (COptionUI* page : pages_) KeepWidth(page, pageWidth);
    // Prev, Next, the two gaps and the two spacers, with the padding
    // between every two children; each page button adds itself and one
    // padding.
    const int fixed = prev_->GetFixedWidth() + next_->GetFixedWidth() + 2 * kGapWidth + 5 * childPadding_;
    // Example: width 500, Prev and Next 40 each, padding 4: fixed is 132, and (500 - 132) / 36
    // gives 10 page buttons.
    const int fitting = std::clamp((width - fixed) / (pageWidth + childPadding_), 0, kButtonLimit);
    // Keep the first and last pages while there is room, then the pages
    // around the current one, an odd number so that it stays centred.
    int head = fitting >= 7 ? kHeadCount : fitting >= 3 ? 1 : 0;
    int middle = fitting - 2 * head;
    if (middle % 2 == 0 && middle > 0) --middle;
    if (head == 0) middle = 0;
    // Unchanged counts skip Rearrange.
    if (head == headShown_ && middle == middleShown_ && head == tailShown_) return;
    headShown_ = head;
    middleShown_ = middle;
    tailShown_ = head;
    Rearrange();
}

void CPaginationUI::SetPos(const toolkit::Rect& pos) {
    // Widths are fixed, from the width inside the inset, before the base class places the
    // children.
    FitToWidth(pos.Deflate(inset_).Width());
    CHorizontalLayoutUI::SetPos(pos);
}

void CPaginationUI::SelectCurrentPage() {
    for (COptionUI* page : pages_) {
        // Hidden buttons keep stale tags, so only a visible one can match the current page.
        const bool current =
            page->IsOwnVisible() && static_cast<int>(page->GetTag()) == currentPage_;
        if (current != page->IsSelected()) page->Selected(current, false);
    }
}

}  // namespace korvane::ui
