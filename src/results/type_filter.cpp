#include "results/type_filter.h"

#include "platform/text_encoding.h"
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

bool IsPhotoExtension(std::string_view extension) {
    return !extension.empty() && InList(extension, kPhotoExtensions);
}

}  // namespace

bool IsHiddenPhoto(const ScanItem& item) {
    return item.state == 0 && IsPhotoExtension(ExtensionText(item));
}

TypeFilter::TypeFilter(std::string_view filter, bool otherAllowed)
    : filter_(filter), other_(otherAllowed && filter.find(".other") != std::string_view::npos) {}

TypeFilter::Verdict TypeFilter::Judge(std::string_view extension) const {
    const std::string dotted = "." + platform::AsciiLower(extension);
    return {.photo = IsPhotoExtension(extension),
            .taken = filter_.find(dotted) != std::string::npos ||
                     (other_ && KnownExtensionsText().find(dotted) == std::string::npos)};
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
