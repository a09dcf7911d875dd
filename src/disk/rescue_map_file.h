#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "disk/rescue_map.h"
#include "platform/errors.h"

namespace korvane::disk {

using platform::Status;

// The map of a rescue in GNU ddrescue's mapfile text: comment lines, the
// current position, phase and pass, then one line per block (position,
// size, state), numbers in hexadecimal. Positions count from the first
// byte of the imaged stretch, which is the image's first byte.
std::string FormatRescueMap(const RescueMap& map);

// Reads such a text (numbers in decimal, hexadecimal or octal, as ddrescue
// accepts them). The blocks must follow one another from 0 without gaps;
// nullopt with the reason in error otherwise.
std::optional<RescueMap> ParseRescueMap(std::string_view text, std::string& error);

// The map beside an image.
std::string MapPathFor(const std::string& imagePath);

// Writes the map under a temporary name beside it, flushes it and renames
// it over the old one, so that a stop at any moment leaves one whole map.
Status SaveRescueMap(const RescueMap& map, const std::string& path);

// kErrorFileNotFound when there is none; kErrorDiskCorrupt with the
// reason in error for a map that does not read.
Status LoadRescueMap(const std::string& path, RescueMap& map, std::string& error);

}  // namespace korvane::disk
