#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::app {

// The file types the user chose on the file-type page for the search that
// follows a scan: extensions, each with the option control that offered it
// (opaque here). One choice per process, on the window thread.

// The text holds extensions separated by "|" ("jpg|jpeg"); an extension
// chosen again takes the newer control.
void ChooseFileTypes(std::string_view extensions, void* option);
void UnchooseFileTypes(std::string_view extensions);
void ClearChosenFileTypes();
// The chosen extensions in character-code order.
std::vector<std::string> ChosenFileTypes();
// "*.a|*.b|..." over the chosen extensions in that order; empty when none
// is chosen.
std::string ChosenFileTypeFilter();
// The control that offered an extension; null when it is not chosen.
void* OptionOfFileType(std::string_view extension);

// Whether the next scans list the files the volume still holds as well as
// the deleted ones; deleted ones only until chosen.
void ChooseLiveFiles(bool chosen);
bool LiveFilesChosen();

}  // namespace korvane::app
