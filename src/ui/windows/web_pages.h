#pragma once

#include <string>

namespace korvane::ui {

// The web pages the assist menu opens. Their addresses are settings: the
// section [WebPages] of the program's config.ini (keys Product and
// Contact), with the project's own pages when it names none.
enum class WebPage { kProduct, kContact };

std::string WebPageAddress(WebPage page);

}  // namespace korvane::ui
