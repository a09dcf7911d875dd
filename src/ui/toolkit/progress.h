#pragma once

#include "ui/toolkit/label.h"

namespace korvane::toolkit {

// A progress bar from min to max: the background ("bkimage"/"bkcolor") and
// over it the part done, drawn with "foreimage" (or "forecolor") cut to the
// value. Its text, if any, is drawn on top.
class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;

    int GetMinValue() const { return min_; }
    int GetMaxValue() const { return max_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    int GetValue() const;
    // May be called from a worker thread.
    void SetValue(int value);
    bool IsHorizontal() const { return horizontal_; }
    void SetAttribute(std::string_view name, std::string_view value) override;

protected:
    void PaintStatusImage(PaintContext& context) override;

private:
    bool horizontal_ = true;
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    Color foreColor_ = 0;
};

}  // namespace korvane::toolkit
