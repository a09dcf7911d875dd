#include "ui/skin/embedded_skin.h"

// The build zips skin/ and the assembler copies the archive in as it is.
asm(".section .rodata\n"
    ".balign 16\n"
    ".global korvane_skin_zip_begin\n"
    ".hidden korvane_skin_zip_begin\n"
    "korvane_skin_zip_begin:\n"
    ".incbin \"" KORVANE_SKIN_ZIP "\"\n"
    ".global korvane_skin_zip_end\n"
    ".hidden korvane_skin_zip_end\n"
    "korvane_skin_zip_end:\n"
    ".previous\n");

extern "C" const std::byte korvane_skin_zip_begin[];
extern "C" const std::byte korvane_skin_zip_end[];

namespace korvane::ui {

std::span<const std::byte> EmbeddedSkin() {
    return {korvane_skin_zip_begin, static_cast<std::size_t>(korvane_skin_zip_end - korvane_skin_zip_begin)};
}

}  // namespace korvane::ui
