#pragma once

#include "ui/controls/menu_wnd.h"

namespace korvane::ui {

// The main window's assist menu ("menu_assist.xml"): its items take their
// texts from the language section "MenuWnd", and "item_language" gets a
// sub-menu with one element per available language (named by the
// language's key, showing its name), the language in use marked. What the
// items do is up to the OnItemClick handlers.
class CAssistMenuWnd : public CMenuWnd {
public:
    static constexpr const char* kLayout = "menu_assist.xml";

protected:
    void OnMenuInit() override;
};

}  // namespace korvane::ui
