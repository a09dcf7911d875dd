/*
 * Opens the built-in skin archive once, on the first call, and gives every caller that same shared
 * archive.
 */
#include "ui/skin/program_skin.h"

#include "ui/skin/embedded_skin.h"

namespace korvane::ui {

std::shared_ptr<const toolkit::SkinArchive> ProgramSkin() {
    static const std::shared_ptr<const toolkit::SkinArchive> archive =
        toolkit::SkinArchive::Open(EmbeddedSkin());
    return archive;
}

}  // namespace korvane::ui
