#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/block_reader.h"
#include "platform/errors.h"

namespace korvane::disk {

// A partition or free stretch inside a whole-disk image file is named, to
// everything that takes an image path (the engines, the scan log, the deep
// scan's resume), by one path: the file's, followed by "#FIRST+COUNT" in
// bytes. The engines then read it as an image of its own, whatever their
// file system, and two stretches of one image are two sources.
struct ImageStretch {
    std::string filePath;
    std::uint64_t firstByte = 0;
    std::uint64_t byteCount = 0;
    bool whole = true;  // the whole file: no suffix
};

std::string StretchPath(const std::string& filePath, std::uint64_t firstByte,
                        std::uint64_t byteCount);
// A path whose suffix has that form names a stretch, unless a file has the
// whole path as its name.
ImageStretch ParseStretchPath(const std::string& path);

// Opens the image file (or the stretch of one) that the path names for
// reading; a stretch past the file's end reads as far as the file goes.
platform::Status OpenImageReader(const std::string& path,
                                 std::unique_ptr<platform::BlockReader>& reader);

}  // namespace korvane::disk
