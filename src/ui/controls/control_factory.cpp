/*
 * Maps a layout tag to a new instance of one of the program's own controls and hands it to the
 * caller; tags are compared exactly, so case matters.
 */
#include "ui/controls/control_factory.h"

#include "ui/controls/button_ex.h"
#include "ui/controls/disk_list.h"
#include "ui/controls/file_tree.h"
#include "ui/controls/pagination.h"

namespace korvane::ui {

toolkit::CControlUI* CreateProgramControl(std::string_view tag) {
    if (tag == "Pagination") return new CPaginationUI();
    if (tag == "FileTree") return new CFileTreeUI();
    if (tag == "DiskList") return new CDiskListUI();
    if (tag == "ButtonEx") return new CButtonExUI();
    // Any other tag gets nullptr.
    return nullptr;
}

}  // namespace korvane::ui
