/*
 * Builds the sample headers that the signature tests feed to format recognisers. Each sample pairs
 * a name, the type it should be recognised as and the count of bytes its recogniser needs with a
 * 512-byte sector of zeros that holds the format's leading bytes at fixed offsets. A helper writes
 * byte strings into a freshly zeroed sector, and the sample list is built from it anew on every
 * call. The executable samples come from a builder that changes only a characteristics field.
 * Lookups by name rebuild the list each time, so callers always get their own copies and share no
 * state.
 */
#include "signatures/signatures_test_support.h"

namespace korvane::signatures::test {
namespace {

// Each offset plus its text's size must stay within kSectorBytes, because memcpy writes straight
// into the sector. Where parts overlap, the later one in the list wins.
std::vector<std::uint8_t> SectorWith(
    std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
    // The vector value-initialises its bytes, so every byte that no part names stays zero. That is
    // what makes each sample a header at the start of a sector of zeros.
    std::vector<std::uint8_t> sector(kSectorBytes);
    // Copies text.size() bytes rather than stopping at a NUL, so the embedded zero bytes of the sv
    // literals reach the sector, such as the zeros that open the mp4 and MPEG samples.
    for (const auto& [offset, text] : parts)
        std::memcpy(sector.data() + offset, text.data(), text.size());
    return sector;
}

using namespace std::string_view_literals;

}  // namespace

// needs can exceed the bytes written, and the rest come from the zeroed sector. mkv writes 4 bytes
// but needs 16. zip needs 48, while its last text, mimetype at offset 30, ends at 38. A test that
// cuts a sector to needs bytes still sees those zeros.
std::vector<Sample> HeaderSamples() {
    // Literals are split where a hex escape is followed by text, as in "\0\0\0\x20" "ftypisom".
    // Otherwise an escape such as \x20f would absorb the following hex-digit letters. Adjacent
    // literals are joined before the sv suffix applies, so the split changes no byte.
    std::vector<Sample> samples = {
        // The system header follows a 14-byte pack header.
        {"mpeg program stream", FT_MPEG, 18,
         SectorWith({{0, "\0\0\1\xBA"sv}, {14, "\0\0\1\xBB"sv}})},
        {"mpeg video stream", FT_MPEG, 16, SectorWith({{0, "\0\0\1\xB3"sv}, {12, "\0\0\1\xB8"sv}})},
        {"mp4", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x20"
                      "ftypisom"sv}})},
        {"mp4 mp41", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x18"
                      "ftypmp41"sv}})},
        {"mp4 m4v", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x18"
                      "ftypM4V "sv}})},
        {"mp4 mp42", FT_MP4, 32,
         SectorWith({{0,
                      "\0\0\0\x18"
                      "ftypmp42"sv}})},
        {"realmedia", FT_RMVB, 4, SectorWith({{0, ".RMF"sv}})},
        {"asf", FT_WMV, 24,
         SectorWith({{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv}})},
        {"swf", FT_SWF, 8, SectorWith({{0, "FWS\x05\x00\x10\x00\x00"sv}})},
        {"swf of version 6", FT_SWF, 8, SectorWith({{0, "FWS\x06\x00\x10\x00\x00"sv}})},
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
        // The service table first, and the next two packets in step.
        {"mts from ffmpeg", FT_MTS, 16,
         SectorWith({{0, "\x0E\xBF\x46\x22\x47\x40\x11\x10\x00\x42\xF0\x25"sv},
                     {196, "\x47"sv},
                     {388, "\x47"sv}})},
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
        // The file header and the whole info header, with a 16 by 16
        // picture of one plane and 8 bits per pixel.
        {"bmp", FT_BMP, 54,
         SectorWith({{0, "BM\x36\x04\x00\x00\0\0\0\0\x36\0\0\0\x28\0\0\0"sv},
                     {18, "\x10\0\0\0\x10\0\0\0\x01\0\x08\0"sv}})},
        {"os/2 bitmap array", FT_BMP, 54,
         SectorWith({{0, "BA\x36\x04\x00\x00\0\0\0\0\x36\0\0\0\x28\0\0\0"sv},
                     {18, "\x10\0\0\0\x10\0\0\0\x01\0\x08\0"sv}})},
        // The segments up to the scan, and the scan header's length.
        {"jfif", FT_JPG, 24, SectorWith({{0, kJfifHeader}})},
        {"exif", FT_JPG, 24,
         SectorWith({{0,
                      "\xFF\xD8\xFF\xE1\x00\x10"
                      "Exif\0\0II*\0\x08\0\0\0"sv},
                     {20, kJpegStartOfScan}})},
        {"png", FT_PNG, 8, SectorWith({{0, "\x89PNG\r\n\x1A\n"sv}})},
        {"psd", FT_PSD, 40, SectorWith({{0, "8BPS\0\1"sv}})},
        {"tiff little-endian", FT_TIF, 4, SectorWith({{0, "II*\0"sv}})},
        {"tiff big-endian", FT_TIF, 4, SectorWith({{0, "MM\0*"sv}})},
        {"bigtiff little-endian", FT_TIF, 8, SectorWith({{0, "II+\0\x08\0\0\0"sv}})},
        {"bigtiff big-endian", FT_TIF, 8, SectorWith({{0, "MM\0+\0\x08\0\0"sv}})},
        // Two images right behind a directory of 2 * 16 + 6 = 38 bytes.
        {"ico", FT_ICO, 38,
         SectorWith({{0, "\0\0\1\0\2\0"sv},
                     {6, "\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x26\0\0\0"sv},
                     {22, "\x20\x20\0\0\1\0\x20\0\xA8\x10\0\0\x8E\x04\0\0"sv}})},
        // Nothing on the device says which application wrote it.
        {"compound file", FT_OLE, 8, SectorWith({{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}})},
        // The version line and the first object.
        {"pdf", FT_PDF, 16, SectorWith({{0, "%PDF-1.7\n1 0 obj"sv}})},
        {"gzip with a name", FT_GZ, 16,
         SectorWith({{0, "\x1F\x8B\x08\x08\x09\x61\x21\x6B\x02\x03"sv}})},
        {"gzip", FT_GZ, 16, SectorWith({{0, "\x1F\x8B\x08\x00\0\0\0\0\x04\xFF"sv}})},
        {"gzip of the default level", FT_GZ, 16,
         SectorWith({{0, "\x1F\x8B\x08\x00\0\0\0\0\x00\x03"sv}})},
        {"gzip with a comment and a header checksum", FT_GZ, 16,
         SectorWith({{0, "\x1F\x8B\x08\x12\0\0\0\0\x02\x03"sv}})},
        {"7z", FT_7Z, 5, SectorWith({{0, "7z\xBC\xAF\x27\x1C"sv}})},
        // Entries that are no Office parts, and nothing after them on the
        // device; the entry's sizes follow its data.
        {"zip", FT_ZIP, 48,
         SectorWith({{0, "PK\x03\x04\x0A\0\x08\0"sv}, {26, "\x08\0"sv}, {30, "mimetype"sv}})},
        {"rar", FT_RAR, 7, SectorWith({{0, "Rar!\x1A\x07\x00"sv}})},
        {"cab", FT_CAB, 36, SectorWith({{0, "MSCF\0\0\0\0\xEE\0\0\0"sv}})},
        {"exe", FT_EXE, 512, PeSector(0x0102)},
        {"dll", FT_DLL, 512, PeSector(0x2102)},
        {"sys", FT_SYS, 512, PeSector(0x1102)},
        {"gho", FT_GHO, 4, SectorWith({{0, "\xFE\xEF\x00\x00"sv}})},
        {"sqlite", FT_DB, 16, SectorWith({{0, "SQLite format 3\0\x10\0"sv}})},
        {"dbx", FT_DBX, 16, SectorWith({{0, "\xCF\xAD\x12\xFE\xC5\xFD\x74\x6F"sv}})},
        {"pst", FT_PST, 16, SectorWith({{0, "!BDN\x01\x02\x03\x04SM\x17\0"sv}})},
        // One table, the head table, right behind the directory.
        {"ttf", FT_TTF, 28,
         SectorWith({{0, "\0\1\0\0\0\1\0\x10\0\1\0\1"sv},
                     {12, "head\0\0\0\0\0\0\0\x1C\0\0\0\x36"sv},
                     {28, "\0\1\0\0"sv}})},
        {"apple ttf", FT_TTF, 28,
         SectorWith({{0, "true\0\1\0\x10\0\0\0\0"sv}, {12, "head\0\0\0\0\0\0\0\x1C\0\0\0\x36"sv}})},
    };
    return samples;
}

// Writes MZ at 0, the header offset 0x80 as four little-endian bytes at 60, then six signature
// bytes at 128; the offset at 60 and the copy target must agree. The characteristics word goes 22
// bytes further, at 150. The exe, dll and sys samples pass 0x0102, 0x2102 and 0x1102, which differ
// only in their high byte.
std::vector<std::uint8_t> PeSector(std::uint16_t characteristics) {
    std::vector<std::uint8_t> sector = SectorWith({{0, "MZ"sv}, {60, "\x80\0\0\0"sv}});
    // The count 6 copies both embedded zero bytes and the two bytes after them, but not the
    // literal's terminating zero.
    std::memcpy(sector.data() + 128, "PE\0\0\x4C\x01", 6);
    // Low byte first: 0x2102 puts 0x02 at 150 and 0x21 at 151.
    platform::StoreLe16(sector.data() + 128 + 22, characteristics);
    return sector;
}

// Scans a freshly built list and returns a copy of the first exact name match. The temporary list
// lives until the loop ends, so the reference is still valid when it is copied. An unknown name
// gives a value-initialised Sample with a null name, needs of 0 and an empty sector.
Sample SampleNamed(std::string_view name) {
    for (Sample& sample : HeaderSamples()) {
        // name is a const char*, so the comparison turns it into a string_view and compares
        // characters, not pointers.
        if (sample.name == name) return sample;
    }
    return {};
}

// resize cuts the copy down to its first bytes, or pads it with zeros past 512. For an unknown
// name the sector starts empty, so the result is all zeros.
std::vector<std::uint8_t> SampleHeader(std::string_view name, std::size_t bytes) {
    std::vector<std::uint8_t> sector = SampleNamed(name).sector;
    sector.resize(bytes);
    return sector;
}

}  // namespace korvane::signatures::test
