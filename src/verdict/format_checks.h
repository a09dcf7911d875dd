#pragma once

#include "verdict/file_reader.h"
#include "verdict/file_verdict.h"

namespace korvane::verdict {

// One check per format, each given a file that starts with the format's
// signature. Bytes after the format's own end (a carved file's tail) are
// not looked at.

// Every chunk's CRC up to IEND.
Verdict CheckPng(FileReader& file);
// Decoded to the end of its image without an error or a sign of corrupt data.
Verdict CheckJpeg(FileReader& file);
// Its blocks walked to the trailer.
Verdict CheckGif(FileReader& file);
// Each member inflated with its CRC32 and length compared.
Verdict CheckGzip(FileReader& file);
// The central directory read and every entry inflated with its CRC32
// compared (office documents are such archives too).
Verdict CheckZip(FileReader& file);
// Every object the cross-reference tables name begins where they say.
Verdict CheckPdf(FileReader& file);
// The header, the allocation table and every stream's chain within the
// file's sectors.
Verdict CheckCompoundFile(FileReader& file);
// Its header's page count times its page size is its length.
Verdict CheckSqlite(FileReader& file);

}  // namespace korvane::verdict
