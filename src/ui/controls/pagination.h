#pragma once

#include <vector>

#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/option.h"

namespace korvane::ui {

// A bar of page numbers: Prev, up to eleven page buttons with "..." gaps
// between the first pages, the pages around the current one and the last
// pages, and Next. A click changes the current page and sends
// "updatepage"; the owner then reads the current page (and may set the
// page count) and the bar arranges its buttons again. Its buttons are as
// wide as their texts; when the bar is too narrow for eleven page buttons
// it shows fewer (fewer around the current page first, then one first and
// one last page), so that Prev and Next always keep their places.
class CPaginationUI : public toolkit::CHorizontalLayoutUI {
public:
    static constexpr int kButtonLimit = 11;
    static constexpr int kHeadCount = 2;
    static constexpr int kTailCount = 2;
    static constexpr int kMiddleCount = 7;

    CPaginationUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    int GetPageCount() const { return pageCount_; }
    void SetPageCount(int count) { pageCount_ = count; }
    int GetCurrentPage() const { return currentPage_; }
    void SetCurrentPage(int page) { currentPage_ = page; }
    // Numbers, shows and enables the buttons for the page count and the
    // current page (nothing when the current page is past the last).
    void Rearrange();

    toolkit::CButtonUI* GetPrevButton() const { return prev_; }
    toolkit::CButtonUI* GetNextButton() const { return next_; }
    // The page buttons, left to right: two head, seven middle, two tail.
    toolkit::COptionUI* GetPageButton(int index) const;
    // The "..." after the head (0) and before the tail (1).
    toolkit::CLabelUI* GetGap(int index) const;
    // How many page buttons the bar shows at most at its width.
    int GetShownButtonLimit() const { return headShown_ + middleShown_ + tailShown_; }

    void SetPos(const toolkit::Rect& pos) override;

private:
    bool OnButtonNotify(toolkit::TNotifyUI& msg);
    // Shows the buttons at the places from first on (places are the
    // shown head, middle and tail buttons in order) with the pages from
    // firstPage on.
    void Number(int first, int count, int firstPage);
    // Sizes Prev, Next and the page buttons by their texts and picks how
    // many page buttons fit the width.
    void FitToWidth(int width);
    // Only the button that shows the current page is selected.
    void SelectCurrentPage();

    int pageCount_ = 0;
    int currentPage_ = 0;
    int headShown_ = kHeadCount;
    int middleShown_ = kMiddleCount;
    int tailShown_ = kTailCount;
    toolkit::CButtonUI* prev_;
    toolkit::CButtonUI* next_;
    std::vector<toolkit::COptionUI*> pages_;
    toolkit::CLabelUI* gaps_[2];
};

}  // namespace korvane::ui
