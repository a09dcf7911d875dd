#pragma once

#include <map>
#include <string>
#include <string_view>

namespace korvane::results {

// The extensions the user chose on the file-type page, each with the option
// control that offered it (opaque here). Keys are ordered by character code,
// case-sensitive. One map per process, used on the window thread only.
using ChosenExtensionMap = std::map<std::string, void*, std::less<>>;
ChosenExtensionMap& ChosenExtensions();

// The text holds extensions separated by "|" ("jpg|jpeg").
void ChooseExtensions(std::string_view text, void* control);
void UnchooseExtensions(std::string_view text);

// "*.a|*.b|..." over the chosen keys in key order; empty when none is chosen.
std::string ChosenFilter();

}  // namespace korvane::results
