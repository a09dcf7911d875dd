#pragma once

#include <string>
#include <vector>

#include "toolkit_test_window.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/list_ex.h"

namespace korvane::ui::test {

// A test window whose layouts may use the program's own controls, and
// "ListEx" for the plain tree list.
class ControlsWindow : public toolkit::test::TestWindow {
public:
    using TestWindow::TestWindow;

    // The senders' names of the notifications of one type, in order.
    std::vector<std::string> Seen(const std::string& type) const {
        std::vector<std::string> seen;
        for (const std::string& entry : notifications) {
            if (entry.rfind(type + " ", 0) == 0) seen.push_back(entry.substr(type.size() + 1));
        }
        return seen;
    }

protected:
    toolkit::CControlUI* CreateControl(std::string_view tag) override {
        if (tag == "ListEx") return new CListExUI();
        return CreateProgramControl(tag);
    }
};

inline toolkit::Point Centre(const toolkit::CControlUI* control) {
    const toolkit::Rect& pos = control->GetPos();
    return {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
}

}  // namespace korvane::ui::test
