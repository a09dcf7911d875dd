#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "results/scan_item.h"

namespace korvane::results {

// A photo whose first data block did not match its extension (state 0) is
// left out of every listing: showing a picture that cannot be opened helps
// no one. Counting still includes it.
bool IsHiddenPhoto(const ScanItem& item);

// Which records a listing by file type takes. The filter is the text of the
// wanted extensions ("*.jpg|*.png"), each matched whole without regard to
// ASCII case ("*.jpg" takes neither "x.jp" nor "x.j"); an entry ".other"
// (or "*.other") also asks for files of no category: names without an
// extension, and extensions that are in no category list ("c", "md").
// The escaped form of a wildcard entry (".\.jpg" for "*.jpg") names the
// same extension. Folders and hidden photos are never taken.
class TypeFilter {
public:
    // otherAllowed false leaves ".other" unanswered even when it is asked
    // for (the store turns it off for very large records files).
    TypeFilter(std::string_view filter, bool otherAllowed);

    bool WantsOther() const { return other_; }
    bool Takes(const ScanItem& item);

private:
    struct Verdict {
        bool photo = false;  // hidden when the content did not match
        bool taken = false;
    };
    Verdict Judge(std::string_view extension) const;

    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::string filter_;
    bool other_;
    // Verdicts by extension as stored: a scan holds few distinct ones, and
    // this keeps a listing of millions of records close to the cost of
    // reading them. Bounded, since a damaged volume can give any number.
    std::unordered_map<std::string, Verdict, TransparentHash, std::equal_to<>> verdicts_;
};

}  // namespace korvane::results
