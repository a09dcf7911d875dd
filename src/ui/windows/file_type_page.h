#pragma once

#include "ui/toolkit/option.h"
#include "ui/toolkit/window.h"

namespace korvane::ui {

// The file-type page: six blocks (photo, audio, video, documents,
// archives, other), each a category check box on its first row and type
// options on the rows after it, whose user data holds their extensions
// joined by "|". What is ticked is the choice of file types the search
// after a scan lists (app/file_type_choice.h). A box under the blocks
// chooses whether the scan lists existing files as well as deleted ones.
class CFileTypePage {
public:
    explicit CFileTypePage(toolkit::WindowImplBase& window) : window_(window) {}

    // The side buttons toggle their category's check box, which then tells
    // as if it had been clicked.
    void WireCategoryButtons();
    // The choice as the page shows it (at window start).
    void ReadChoice();
    // "selectchanged" from an option that is no step tab: a category box
    // sets every type of its block, a type option chooses or drops its
    // extensions, the existing-files box chooses them or not; anything else
    // is not this page's.
    void OnSelectChanged(toolkit::COptionUI& option);

private:
    toolkit::WindowImplBase& window_;
};

}  // namespace korvane::ui
