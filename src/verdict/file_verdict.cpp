/*
 * Chooses a format check by matching the file's first bytes against a table of signatures, and
 * returns that check's verdict with the format's name. CheckFile opens the file, reads up to 16
 * bytes, and runs the first format whose whole signature matches. A file that cannot be opened or
 * sized, matches no signature, or whose check throws CheckAbandoned gets the default result:
 * unknown, with no format.
 */
#include "verdict/file_verdict.h"

#include <array>
#include <cstring>
#include <span>

#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

// The bytes a file of this format starts with, and the check that runs when they match.
struct Format {
    const char* name;
    std::span<const std::uint8_t> signature;
    Verdict (*check)(FileReader&);
};

template <std::size_t N>
constexpr std::span<const std::uint8_t> Bytes(const std::array<std::uint8_t, N>& bytes) {
    return bytes;
}

constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 4> kGif = {'G', 'I', 'F', '8'};
constexpr std::array<std::uint8_t, 3> kGzip = {0x1F, 0x8B, 0x08};
constexpr std::array<std::uint8_t, 4> kZip = {'P', 'K', 0x03, 0x04};
constexpr std::array<std::uint8_t, 5> kPdf = {'%', 'P', 'D', 'F', '-'};
constexpr std::array<std::uint8_t, 8> kCompoundFile = {0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
// The longest signature, 16 bytes, sets how much CheckFile reads.
constexpr std::array<std::uint8_t, 16> kSqlite = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                                  'o', 'r', 'm', 'a', 't', ' ', '3', 0};

// The first bytes of all the signatures differ, so at most one entry can match.
const std::array<Format, 8> kFormats = {{
    {"PNG", Bytes(kPng), &CheckPng},
    {"JPEG", Bytes(kJpeg), &CheckJpeg},
    {"GIF", Bytes(kGif), &CheckGif},
    {"gzip", Bytes(kGzip), &CheckGzip},
    {"ZIP", Bytes(kZip), &CheckZip},
    {"PDF", Bytes(kPdf), &CheckPdf},
    {"compound file", Bytes(kCompoundFile), &CheckCompoundFile},
    {"SQLite", Bytes(kSqlite), &CheckSqlite},
}};

}  // namespace

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::kIntact:
            return "intact";
        case Verdict::kDamaged:
            return "damaged";
        case Verdict::kUnknown:
            // Falls through to the shared return, which also covers any value outside the enum.
            break;
    }
    return "unknown";
}

FileCheck CheckFile(const std::string& path, const std::function<bool()>& stopRequested) {
    platform::File file;
    std::uint64_t size = 0;
    if (platform::File::OpenForReading(path, file) != platform::kSuccess ||
        file.Size(size) != platform::kSuccess) {
        return {};
    }
    try {
        FileReader reader(file, size, stopRequested);
        std::array<std::uint8_t, 16> start{};
        // A shorter file reads fewer bytes, and a signature longer than what was read cannot
        // match.
        const std::size_t read = reader.ReadAt(0, start);
        for (const Format& format : kFormats) {
            if (read >= format.signature.size() &&
                std::memcmp(start.data(), format.signature.data(), format.signature.size()) == 0) {
                // The check may throw CheckAbandoned, which leaves the loop.
                return {format.check(reader), format.name};
            }
        }
    } catch (const CheckAbandoned&) {
    }
    return {};
}

}  // namespace korvane::verdict
