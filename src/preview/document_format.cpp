/*
 * Classifies a file by up to its first 8 bytes, checked against the zip, compound-document and RTF
 * signatures in turn.
 */
#include "preview/document_format.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/file.h"

namespace korvane::preview {

DocumentFormat FormatOfFile(const std::string& path) {
    std::array<std::uint8_t, 8> start{};
    std::size_t count = 0;
    platform::File file;
    // A file that cannot be opened, or is shorter than a signature, leaves count too small to
    // match and comes out as kOther.
    if (platform::File::OpenForReading(path, file) == platform::kSuccess)
        count = file.Read(start).bytes;
    const auto startsWith = [&](const char* magic, std::size_t length) {
        return count >= length && std::memcmp(start.data(), magic, length) == 0;
    };
    if (startsWith("PK\x03\x04", 4)) return DocumentFormat::kZip;
    if (startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return DocumentFormat::kCompound;
    if (startsWith("{\\rtf", 5)) return DocumentFormat::kRtf;
    return DocumentFormat::kOther;
}

}  // namespace korvane::preview
