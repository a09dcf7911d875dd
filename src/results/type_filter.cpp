#include "results/type_filter.h"

#include <algorithm>

#include "platform/split_text.h"
#include "results/categories.h"

namespace korvane::results {
namespace {

constexpr std::size_t kMaxRememberedExtensions = 4096;

// The text after the last "." of the name; empty when there is none.
std::string_view ExtensionText(const ScanItem& item) {
    const std::string_view name = NameText(item.name);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsPhotoExtension(std::string_view extension) { return InList(extension, kPhotoExtensions); }

// The listing's own entry ".other", or "*.other" as the file-type page's
// chosen extensions give it.
bool AsksForOther(std::string_view filter) {
    const std::vector<std::string_view> entries = platform::SplitText(filter, '|');
    return std::any_of(entries.begin(), entries.end(), [](std::string_view entry) {
        return entry == ".other" || entry == "*.other";
    });
}

// The search window hands the filter over escaped, "*.jpg" as ".\.jpg"
// (a wildcard turned into a pattern); both forms name the same extensions.
std::string Unescaped(std::string_view filter) {
    std::string plain;
    for (std::string_view entry : platform::SplitText(filter, '|')) {
        if (!plain.empty()) plain += '|';
        if (!entry.starts_with(".\\.")) {
            plain += entry;
            continue;
        }
        plain += '*';
        for (std::size_t i = 1; i < entry.size(); ++i) {
            if (entry[i] == '\\' && i + 1 < entry.size()) ++i;
            plain += entry[i];
        }
    }
    return plain;
}

}  // namespace

bool IsHiddenPhoto(const ScanItem& item) {
    return item.state == 0 && IsPhotoExtension(ExtensionText(item));
}

TypeFilter::TypeFilter(std::string_view filter, bool otherAllowed)
    : filter_(Unescaped(filter)), other_(otherAllowed && AsksForOther(filter_)) {}

TypeFilter::Verdict TypeFilter::Judge(std::string_view extension) const {
    return {.photo = IsPhotoExtension(extension),
            .taken = InList(extension, filter_) ||
                     (other_ && !InList(extension, KnownExtensionsText()))};
}

bool TypeFilter::Takes(const ScanItem& item) {
    if (item.isDirectory != 0) return false;
    const std::string_view extension = ExtensionText(item);
    if (extension.empty()) return other_;
    Verdict verdict;
    if (const auto known = verdicts_.find(extension); known != verdicts_.end()) {
        verdict = known->second;
    } else {
        verdict = Judge(extension);
        if (verdicts_.size() < kMaxRememberedExtensions) verdicts_.emplace(extension, verdict);
    }
    if (verdict.photo && item.state == 0) return false;
    return verdict.taken;
}

}  // namespace korvane::results
