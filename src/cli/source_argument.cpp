/*
 * Turns a SOURCE argument into a source description, then reads its probe. ParseSource picks the
 * form from the prefix: part:K names a row, disk:N or disk:N:FIRST:COUNT a disk range, and
 * anything else an image path, which ParseImageArea may narrow to one partition or free stretch
 * through an @ suffix. ProbeSource hands a parsed source to app::ProbeSourceArea and turns each
 * failure into a printed message and an exit code.
 */
#include "cli/source_argument.h"

#include <charconv>
#include <filesystem>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "platform/split_text.h"

namespace korvane::cli {
namespace {

// True only when the whole text is one number that fits Number: "12x" stops at x, and an empty
// text or a value past the type's range fails.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "IMAGE@N" names partition N of the image's table, "IMAGE@free:K" its
// free stretch K; a text whose suffix is neither, or that a file has as
// its name, is a path.
void ParseImageArea(SourceSpec& source) {
    const std::string& text = source.text;
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || std::filesystem::exists(text)) return;
    std::string_view suffix = std::string_view(text).substr(at + 1);
    const bool free = suffix.starts_with("free:");
    if (free) suffix.remove_prefix(5);
    std::uint32_t number = 0;
    // Zero is refused too, so "disk.img@0" or "disk.img@free:x" leaves the whole text as the image
    // path.
    if (!ParseNumber(suffix, number) || number == 0) return;
    source.imagePath = text.substr(0, at);
    (free ? source.imageFreeStretch : source.imagePartition) = number;
}

}  // namespace

std::optional<SourceSpec> ParseSource(const std::string& text, std::string& error) {
    SourceSpec source;
    source.text = text;
    if (text.starts_with("part:")) {
        source.kind = SourceSpec::Kind::kRow;
        // K counts from 1, so part:0 is refused as well as a missing or non-numeric K.
        if (!ParseNumber(std::string_view(text).substr(5), source.row) || source.row == 0) {
            error = "'" + text +
                    "' is not a source: write part:K with K a row number of "
                    "'korvane-cli disks', from 1";
            return std::nullopt;
        }
        return source;
    }
    if (!text.starts_with("disk:")) {
        source.imagePath = text;
        ParseImageArea(source);
        return source;
    }
    source.kind = SourceSpec::Kind::kDisk;
    const std::vector<std::string_view> parts = platform::SplitText(text, ':');
    // disk:1 gives two parts and disk:1:2048:4096 four; disk:1:2048, with three, is refused.
    const bool shapeOk = parts.size() == 2 || parts.size() == 4;
    if (!shapeOk || !ParseNumber(parts[1], source.diskNumber) ||
        (parts.size() == 4 &&
         (!ParseNumber(parts[2], source.firstSector) ||
          !ParseNumber(parts[3], source.sectorCount) || source.sectorCount == 0))) {
        error = "'" + text +
                "' is not a source: write disk:N or disk:N:FIRST:COUNT "
                "(COUNT above 0), or the path of an image file";
        return std::nullopt;
    }
    return source;
}

std::optional<app::ProbedSource> ProbeSource(const std::string& text, int& exitCode) {
    std::string error;
    std::optional<SourceSpec> source = ParseSource(text, error);
    if (!source) {
        PrintError(error);
        exitCode = kExitBadArguments;
        return std::nullopt;
    }
    app::ProbeOutcome outcome = app::ProbeSourceArea(*source);
    if (!outcome.probed) {
        // Only an invalid-parameter refusal that carries its own message counts as a bad argument;
        // any other failure exits as an unreadable source.
        const bool badArgument =
            outcome.status == platform::kErrorInvalidParameter && !outcome.error.empty();
        PrintError(!outcome.error.empty() ? outcome.error
                                          : SourceErrorMessage(text, outcome.status));
        exitCode = badArgument ? kExitBadArguments : kExitSourceUnreadable;
        return std::nullopt;
    }
    return std::move(outcome.probed);
}

}  // namespace korvane::cli
