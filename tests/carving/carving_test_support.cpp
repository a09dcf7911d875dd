/*
 * Builds, for each kind of file the carver detects, one sector that begins the way that kind's
 * header does, together with its expected type and a per-sample count. SectorWith makes a zeroed
 * sector of kSectorBytes and copies text pieces in at given offsets. HeaderSamples lists every
 * sample. SampleNamed looks one up by its name, and SampleHeader cuts a named sample down to a
 * prefix of a chosen length.
 */
#include "carving_test_support.h"

namespace korvane::carving::test {
namespace {

// Callers must keep each offset plus its text length within kSectorBytes, because memcpy writes at
// that offset with no bounds check.
std::vector<std::uint8_t> SectorWith(
    std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
    // The vector is value-initialized, so every byte that no part covers stays zero.
    std::vector<std::uint8_t> sector(kSectorBytes);
    // Parts are copied in list order, so where two parts overlap the later one overwrites the
    // earlier.
    for (const auto& [offset, text] : parts)
        std::memcpy(sector.data() + offset, text.data(), text.size());
    return sector;
}

using namespace std::string_view_literals;

}  // namespace

// A new list is built on every call, so a caller may change what it gets without affecting later
// lookups.
std::vector<Sample> HeaderSamples() {
    // Each text is a string_view literal, so embedded zero bytes count toward its length; a plain
    // char pointer would end the copy at the first zero. Adjacent literals are joined into one
    // view. Splitting them also stops a hex escape from swallowing the letters after it: "\x20"
    // "ftypisom" stays two pieces, whereas "\x20f" would read f as another hex digit.
    std::vector<Sample> samples = {
        // The system header follows a 14-byte pack header.
        {"mpeg program stream", FT_MPEG, 18,
         SectorWith({{0, "\0\0\1\xBA"sv}, {14, "\0\0\1\xBB"sv}})},
        {"mpeg video stream", FT_MPEG, 16, SectorWith({{0, "\0\0\1\xB3"sv}, {12, "\0\0\1\xB8"sv}})},
        {"mp4", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x20"
                      "ftypisom"sv}})},
        {"mp4 mp42", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x18"
                      "ftypmp42"sv}})},
        {"realmedia", FT_RMVB, 4, SectorWith({{0, ".RMF"sv}})},
        {"asf", FT_WMV, 24,
         SectorWith({{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv}})},
        {"swf", FT_SWF, 8, SectorWith({{0, "FWS\x05\x00\x10\x00\x00"sv}})},
        {"compressed swf", FT_SWF, 8, SectorWith({{0, "CWS\x0A\x00\x10\x00\x00"sv}})},
        {"avi", FT_AVI, 16,
         SectorWith({{0,
                      "RIFF\x00\x10\x00\x00"
                      "AVI LIST"sv}})},
        {"flv", FT_FLV, 16, SectorWith({{0, "FLV\x01\x05\x00\x00\x00\x09"sv}})},
        {"3gp", FT_3GP, 32,
         SectorWith({{0,
                      "\0\0\0\x14"
                      "ftyp3gp4"sv}})},
        {"mkv", FT_MKV, 16, SectorWith({{0, "\x1A\x45\xDF\xA3"sv}})},
        {"mts", FT_MTS, 16,
         SectorWith({{4, "\x47\x40\x00\x10\x00\x00\xB0\x11\x00\x00\xC1\x00"sv}})},
        {"mxf", FT_MXF, 16,
         SectorWith({{0, "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x02\x04\x00"sv}})},
        {"mp3", FT_MP3, 10, SectorWith({{0, "ID3\x03\x00\x00\x00\x00\x10\x7F"sv}})},
        {"midi", FT_MID, 18,
         SectorWith({{0,
                      "MThd\0\0\0\6\0\1\0\2\1\xE0"
                      "MTrk"sv}})},
        {"ape", FT_APE, 4, SectorWith({{0, "MAC "sv}})},
        {"wav", FT_WAV, 16,
         SectorWith({{0,
                      "RIFF\x24\x08\x00\x00"
                      "WAVEfmt "sv}})},
        {"mov moov", FT_MOV, 16, SectorWith({{0, "moov"sv}})},
        {"mov brand", FT_MOV, 16,
         SectorWith({{0,
                      "\0\0\0\x14"
                      "ftypqt  "sv}})},
        {"mp2", FT_MP2, 4, SectorWith({{0, "\xFF\xFD\xE4\x00"sv}})},
        {"mmf", FT_MMF, 4, SectorWith({{0, "MMMD"sv}})},
        {"gif", FT_GIF, 8, SectorWith({{0, "GIF89a"sv}})},
        {"bmp", FT_BMP, 40, SectorWith({{0, "BM\x36\x04\x00\x00\0\0\0\0\x36\0\0\0\x28\0\0\0"sv}})},
        {"os/2 bitmap array", FT_BMP, 40,
         SectorWith({{0, "BA\x36\x04\x00\x00\0\0\0\0\x36\0\0\0\x28\0\0\0"sv}})},
        {"jfif", FT_JPG, 16, SectorWith({{0, "\xFF\xD8\xFF\xE0\x00\x10JFIF"sv}})},
        {"exif", FT_JPG, 16,
         SectorWith({{0,
                      "\xFF\xD8\xFF\xE1\x20\x00"
                      "Exif"sv}})},
        {"png", FT_PNG, 8, SectorWith({{0, "\x89PNG\r\n\x1A\n"sv}})},
        {"psd", FT_PSD, 40, SectorWith({{0, "8BPS\0\1"sv}})},
        {"tiff little-endian", FT_TIF, 4, SectorWith({{0, "II*\0"sv}})},
        {"tiff big-endian", FT_TIF, 4, SectorWith({{0, "MM\0*"sv}})},
        // Two images right behind a directory of 2 * 16 + 6 = 38 bytes.
        {"ico", FT_ICO, 38,
         SectorWith({{0, "\0\0\1\0\2\0"sv},
                     {6, "\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x26\0\0\0"sv},
                     {22, "\x20\x20\0\0\1\0\x20\0\xA8\x10\0\0\x8E\x04\0\0"sv}})},
        {"fla", FT_FLA, 16, SectorWith({{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}})},
    };
    return samples;
}

// This is a linear search by exact name over a freshly built list. An unknown name returns a
// default-constructed Sample rather than failing.
Sample SampleNamed(std::string_view name) {
    // The temporary list lives until the loop ends, and the matching sample is returned by value
    // before the list is destroyed.
    for (Sample& sample : HeaderSamples()) {
        if (sample.name == name) return sample;
    }
    return {};
}

// resize either truncates the sample or pads it with zeros. For example, SampleHeader("png", 4)
// keeps the first 4 bytes of the png sector, and a length larger than the sector adds trailing
// zeros.
std::vector<std::uint8_t> SampleHeader(std::string_view name, std::size_t bytes) {
    std::vector<std::uint8_t> sector = SampleNamed(name).sector;
    sector.resize(bytes);
    return sector;
}

}  // namespace korvane::carving::test
