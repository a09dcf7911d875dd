#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/errors.h"

namespace korvane::results {

using platform::Status;

// Creates (or empties) the file, mode 0600, writes the bytes and syncs
// them. 0 or the first error.
Status WriteSynced(const std::string& path, std::span<const std::uint8_t> bytes);

// A file whose data was synced is only durable once the folder that names
// it is synced too.
void SyncFolder(const std::string& folder);

// Replaces the file so that a kill at any moment leaves either the old or
// the new bytes: they are written and synced beside it, then renamed over
// it. 0 or the first error; on an error the file is left as it was.
Status ReplaceSynced(const std::string& path, const std::string& temporaryPath,
                     std::span<const std::uint8_t> bytes);

}  // namespace korvane::results
