/*
 * Thin front over the results layer's chosen-extension map, plus one process-wide flag for listing
 * live files; every call here reads or changes that shared state directly.
 */
#include "app/file_type_choice.h"

#include "results/chosen_extensions.h"

namespace korvane::app {
namespace {

// Starts false, so scans list deleted files only until ChooseLiveFiles(true) is called.
bool liveFilesChosen = false;

}  // namespace

void ChooseFileTypes(std::string_view extensions, void* option) {
    results::ChooseExtensions(extensions, option);
}

void UnchooseFileTypes(std::string_view extensions) { results::UnchooseExtensions(extensions); }

void ClearChosenFileTypes() { results::ChosenExtensions().clear(); }

std::vector<std::string> ChosenFileTypes() {
    std::vector<std::string> types;
    // Takes the map's keys in its own iteration order and drops the option controls.
    for (const auto& [extension, option] : results::ChosenExtensions()) types.push_back(extension);
    return types;
}

std::string ChosenFileTypeFilter() { return results::ChosenFilter(); }

void* OptionOfFileType(std::string_view extension) {
    const auto found = results::ChosenExtensions().find(extension);
    return found == results::ChosenExtensions().end() ? nullptr : found->second;
}

void ChooseLiveFiles(bool chosen) { liveFilesChosen = chosen; }

bool LiveFilesChosen() { return liveFilesChosen; }

}  // namespace korvane::app
