/*
 * Reads a web page's address from config.ini in the program folder, and uses a built-in address
 * when the key gives none.
 */
#include "ui/windows/web_pages.h"

#include "platform/app_folders.h"
#include "platform/private_profile.h"

namespace korvane::ui {

std::string WebPageAddress(WebPage page) {
    const std::string config = platform::ProgramFolder() + "config.ini";
    return page == WebPage::kContact
               ? platform::GetProfileString(config, "WebPages", "Contact",
                                            "https://korvane.org/contact/")
               : platform::GetProfileString(config, "WebPages", "Product", "https://korvane.org/");
}

}  // namespace korvane::ui
