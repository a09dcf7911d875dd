/*
 * Recognises a PE image from its first 512 bytes: the MZ header, the PE signature at the offset
 * stored at byte 60, then the image's characteristics flags, which choose driver, library or
 * program.
 */
#include "signatures/executable_formats.h"

#include "platform/little_endian.h"
#include "signatures/format_bytes.h"

namespace korvane::signatures {
namespace {

constexpr std::size_t kNeeded = 512;
constexpr std::size_t kPeHeaderOffset = 60;
// The PE header and its characteristics must lie in the first 512 bytes.
constexpr std::uint32_t kLastPeHeaderOffset = 488;
constexpr std::size_t kCharacteristics = 22;
constexpr std::uint16_t kExecutableImage = 0x0002;
constexpr std::uint16_t kSystemFile = 0x1000;
constexpr std::uint16_t kDynamicLibrary = 0x2000;

FileTypeId RecognizeExecutable(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < kNeeded || !HasBytesAt(bytes, 0, "MZ")) return FT_NONE;
    const std::uint32_t peHeader = platform::LoadLe32(bytes, kPeHeaderOffset);
    if (peHeader > kLastPeHeaderOffset ||
        !HasBytesAt(bytes, peHeader, std::string_view("PE\0\0", 4))) {
        return FT_NONE;
    }
    const std::uint16_t characteristics = platform::LoadLe16(bytes, peHeader + kCharacteristics);
    // Images not marked executable are rejected; the system-file flag wins over the library flag
    // when both are set.
    if ((characteristics & kExecutableImage) == 0) return FT_NONE;
    if (characteristics & kSystemFile) return FT_SYS;
    if (characteristics & kDynamicLibrary) return FT_DLL;
    return FT_EXE;
}

}  // namespace

const Recognizer kExecutableRecognizer{&RecognizeExecutable, {{'M'}, 1}};

}  // namespace korvane::signatures
