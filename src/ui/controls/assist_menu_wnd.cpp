/*
 * Builds the assist menu's contents when it opens. It applies the "MenuWnd" texts, then lists the
 * language manager's languages under "item_language", marking the current one.
 */
#include "ui/controls/assist_menu_wnd.h"

#include "ui/languages/language_manager.h"
#include "ui/popups/language_texts.h"
#include "ui/toolkit/label.h"

namespace korvane::ui {

void CAssistMenuWnd::OnMenuInit() {
    ApplyLanguageSection(m_pm, "MenuWnd");
    auto* languageItem = FindControl<CMenuElementUI>("item_language");
    // Without that item, only the texts are applied.
    if (languageItem == nullptr) return;
    LanguageManager& languages = LanguageManager::Instance();
    const std::string current = languages.CurrentLanguage();
    for (const LanguageManager::Language& language : languages.Languages()) {
        auto* element = new CMenuElementUI();
        element->SetName(language.key);
        element->SetText(language.displayName);
        // The key, not the display name, is compared with the language in use.
        if (language.key == current) {
            auto* mark = new toolkit::CLabelUI();
            mark->ApplyAttributeList("width=\"24\" padding=\"8,2,0,2\"");
            // The mark is a 24-wide label drawing a 16×16 image, added as the element's child.
            mark->SetBkImage("file='point.png' source='0,0,16,16' dest='0,4,16,20'");
            element->Add(mark);
        }
        // A menu element's elements stay hidden until its sub-menu opens.
        languageItem->Add(element);
    }
}

}  // namespace korvane::ui
