#pragma once

#include "ui/toolkit/button.h"

namespace korvane::ui {

// A button that tells its window when the mouse comes over it ("onhot")
// and leaves it ("offhot"), so that the window can explain what the
// button does.
class CButtonExUI : public toolkit::CButtonUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void DoEvent(toolkit::TEventUI& event) override;
};

}  // namespace korvane::ui
