#pragma once

#include <cstdint>

namespace korvane::signatures {

// The recognisers' type ids. The numbers are stable: found items are
// named by the extension of the first table row of their id, and the
// length rules' skip decisions are keyed on them.
enum FileTypeId : std::int32_t {
    FT_DOC = 0,
    FT_DOCX = 1,
    FT_OLE = 2,
    FT_XLS = 3,
    FT_XLSX = 4,
    FT_PPT = 5,
    FT_PPTX = 6,
    FT_MSO07 = 7,
    FT_PDF = 8,
    FT_GHO = 9,
    FT_JPG = 10,
    FT_MP2 = 11,
    FT_MP3 = 12,
    FT_MID = 13,
    FT_MMF = 14,
    FT_MPEG = 15,
    FT_3GP = 16,
    FT_MOV = 17,
    FT_MP4 = 18,
    FT_MKV = 19,
    FT_TS = 20,
    FT_WAV = 21,
    FT_AVI = 22,
    FT_RMVB = 23,
    FT_WMV = 24,
    FT_APE = 25,
    FT_SWF = 26,
    FT_FLV = 27,
    FT_PSD = 28,
    FT_BMP = 29,
    FT_PNG = 30,
    FT_GIF = 31,
    FT_TIF = 32,
    FT_CAB = 33,
    FT_7Z = 34,
    FT_ZIP = 35,
    FT_GZ = 36,
    FT_RAR = 37,
    FT_PST = 38,
    FT_DB = 39,
    FT_DBX = 40,
    FT_EXE = 41,
    FT_DLL = 42,
    FT_SYS = 43,
    FT_FLA = 44,
    FT_TTF = 45,
    FT_ICO = 46,
    FT_MTS = 47,
    FT_MXF = 48,
    // Not recognised; also what every recogniser answers for a sector that
    // is not the start of its format.
    FT_NONE = 49,
};

}  // namespace korvane::signatures
