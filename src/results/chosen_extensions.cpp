/*
 * Keeps the process-wide set of chosen extensions and turns it into a listing filter.
 */
#include "results/chosen_extensions.h"

#include "platform/split_text.h"

namespace korvane::results {

ChosenExtensionMap& ChosenExtensions() {
    static ChosenExtensionMap chosen;
    return chosen;
}

void ChooseExtensions(std::string_view text, void* control) {
    for (const std::string_view part : platform::SplitText(text, '|')) {
        // A repeated extension keeps one key and takes the newer control.
        ChosenExtensions().insert_or_assign(std::string(part), control);
    }
}

void UnchooseExtensions(std::string_view text) {
    for (const std::string_view part : platform::SplitText(text, '|')) {
        // Removal goes by extension alone, whichever control added it; std::less<> lets the
        // string_view look up the key without building a string.
        if (const auto found = ChosenExtensions().find(part); found != ChosenExtensions().end()) {
            ChosenExtensions().erase(found);
        }
    }
}

std::string ChosenFilter() {
    std::string filter;
    for (const auto& [extension, control] : ChosenExtensions()) {
        // "PNG" sorts before "jpg", so choosing both gives "*.PNG|*.jpg".
        filter.append(filter.empty() ? "*." : "|*.").append(extension);
    }
    return filter;
}

}  // namespace korvane::results
