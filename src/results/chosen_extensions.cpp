#include "results/chosen_extensions.h"

#include <vector>

namespace korvane::results {
namespace {

std::vector<std::string_view> SplitAtBars(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string_view::npos) return parts;
        start = bar + 1;
    }
}

}  // namespace

ChosenExtensionMap& ChosenExtensions() {
    static ChosenExtensionMap chosen;
    return chosen;
}

void ChooseExtensions(std::string_view text, void* control) {
    for (const std::string_view part : SplitAtBars(text)) {
        ChosenExtensions().insert_or_assign(std::string(part), control);
    }
}

void UnchooseExtensions(std::string_view text) {
    for (const std::string_view part : SplitAtBars(text)) {
        if (const auto found = ChosenExtensions().find(part); found != ChosenExtensions().end()) {
            ChosenExtensions().erase(found);
        }
    }
}

std::string ChosenFilter() {
    std::string filter;
    for (const auto& [extension, control] : ChosenExtensions()) {
        filter.append(filter.empty() ? "*." : "|*.").append(extension);
    }
    return filter;
}

}  // namespace korvane::results
