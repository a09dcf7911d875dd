#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "results/categories.h"

namespace korvane::fuzz {

// What every engine's found files must allow after a hostile scan: the
// type listing holds no more files than the store, and the first few read
// back into memory within the buffer and their sizes. Aborts otherwise.
inline void CheckFoundFiles(engine::IFileRecoveryParse& engine) {
    std::vector<results::ScanItem> files;
    engine.ListByType(results::KnownExtensionsText() + "|.other", files);
    if (files.size() > engine.GetItemCount()) std::abort();
    std::vector<std::uint8_t> memory(4096);
    for (std::size_t i = 0; i < files.size() && i < 8; ++i) {
        // Memory previews only: no names that would make preview files.
        results::StoreNameText(files[i].name, "item");
        std::uint32_t byteCount = static_cast<std::uint32_t>(memory.size());
        std::string path;
        engine.ExtractPreview(&files[i], path, memory.data(), byteCount, nullptr, nullptr);
        if (byteCount > memory.size() || byteCount > files[i].fileSize) std::abort();
    }
}

}  // namespace korvane::fuzz
