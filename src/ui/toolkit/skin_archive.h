#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::toolkit {

// The zip archive of layouts and images that a window's skin comes from.
// Names inside use "/" ("xml/skin.xml"); "\\" in a requested name counts
// as "/", and a name that is not found exactly is looked up without regard
// to case.
class SkinArchive {
public:
    // Reads the archive's directory; nullptr when the bytes are not a zip
    // archive. The bytes must outlive the archive.
    static std::shared_ptr<const SkinArchive> Open(std::span<const std::byte> bytes);
    ~SkinArchive();

    std::optional<std::string> ReadFile(std::string_view name) const;
    bool Contains(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Decoded pictures, kept with the archive (toolkit-internal).
    struct ImageCache;
    ImageCache& Images() const { return *images_; }

private:
    SkinArchive() = default;
    std::optional<std::string> Resolve(std::string_view name) const;

    std::span<const std::byte> bytes_;
    std::map<std::string, std::size_t> entries_;  // name -> index in the zip
    std::unique_ptr<ImageCache> images_;
    mutable std::mutex mutex_;
};

}  // namespace korvane::toolkit
