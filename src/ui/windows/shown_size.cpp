/*
 * Formats a byte count as size text using the decimal separator of the current language.
 */
#include "ui/windows/shown_size.h"

#include "ui/formatting/display_text.h"
#include "ui/popups/language_texts.h"

namespace korvane::ui {

std::string ShownSize(std::uint64_t bytes) {
    return SizeText(static_cast<std::int64_t>(bytes), DecimalSeparator());
}

}  // namespace korvane::ui
