/*
 * Reads a skin zip held in memory. Open lists the entry names once. Resolve maps a requested name
 * onto an entry, exactly or else ignoring case. ReadFile reopens the zip over the same bytes for
 * every read, under a mutex. LoadSkinImage decodes pictures through ReadFile into a cache kept
 * with the archive, so each requested name is read once, and a missing or undecodable picture is
 * cached as null.
 */
#include "ui/toolkit/skin_archive.h"

#include <zip.h>

#include <QImage>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/qt_resources.h"

namespace korvane::toolkit {

// The mutex guards only the picture map. std::less<> lets find take a string_view without building
// a string.
struct SkinArchive::ImageCache {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<QImage>, std::less<>> images;
};

namespace {

// An open zip over the archive's bytes, closed on scope exit.
struct ZipHandle {
    explicit ZipHandle(std::span<const std::byte> bytes) {
        zip_error_t error;
        zip_error_init(&error);
        // A freep of 0 tells libzip not to free the buffer, which stays with the caller.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr) {
            archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            // When opening fails, libzip does not take over the source, so it is freed here.
            if (archive == nullptr) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~ZipHandle() {
        // zip_discard closes without writing anything back, as fits a read-only archive.
        if (archive != nullptr) zip_discard(archive);
    }
    zip_t* archive = nullptr;
};

// Layout files are small; anything bigger than this in a skin is not ours.
constexpr zip_uint64_t kMaxEntrySize = 64u << 20;

std::string Normalise(std::string_view name) {
    std::string normal(name);
    for (char& character : normal) {
        if (character == '\\') character = '/';
    }
    while (normal.rfind("./", 0) == 0) normal.erase(0, 2);
    return normal;
}

}  // namespace

std::shared_ptr<const SkinArchive> SkinArchive::Open(std::span<const std::byte> bytes) {
    ZipHandle zip(bytes);
    if (zip.archive == nullptr) return nullptr;
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<SkinArchive> skin(new SkinArchive());
    skin->bytes_ = bytes;
    skin->images_ = std::make_unique<ImageCache>();
    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(zip.archive, static_cast<zip_uint64_t>(index), 0);
        // Entries with the same name keep the first index, because emplace does not overwrite.
        if (name != nullptr) skin->entries_.emplace(name, static_cast<std::size_t>(index));
    }
    return skin;
}

SkinArchive::~SkinArchive() = default;

std::optional<std::string> SkinArchive::Resolve(std::string_view name) const {
    const std::string normal = Normalise(name);
    // The map is tried for an exact match first. Otherwise a scan in name order returns the first
    // entry that is equal ignoring case.
    if (entries_.count(normal) != 0) return normal;
    for (const auto& [entry, index] : entries_) {
        if (EqualsNoCase(entry, normal)) return entry;
    }
    return std::nullopt;
}

bool SkinArchive::Contains(std::string_view name) const { return Resolve(name).has_value(); }

std::vector<std::string> SkinArchive::Names() const {
    std::vector<std::string> names;
    for (const auto& [entry, index] : entries_) names.push_back(entry);
    return names;
}

std::optional<std::string> SkinArchive::ReadFile(std::string_view name) const {
    const auto entry = Resolve(name);
    if (!entry) return std::nullopt;
    // Each read opens a fresh zip over the kept bytes under the archive's mutex, so reads from
    // several threads take turns.
    const std::lock_guard lock(mutex_);
    ZipHandle zip(bytes_);
    if (zip.archive == nullptr) return std::nullopt;
    const zip_uint64_t index = entries_.at(*entry);
    zip_stat_t stat;
    if (zip_stat_index(zip.archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size > kMaxEntrySize) {
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip.archive, index, 0);
    if (file == nullptr) return std::nullopt;
    std::string contents(stat.size, '\0');
    const zip_int64_t read = zip_fread(file, contents.data(), stat.size);
    zip_fclose(file);
    // A short or failed read, as from a damaged entry, gives no contents rather than a partial
    // file.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) return std::nullopt;
    return contents;
}

std::string DoubleSizeName(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    const std::size_t dot = file.rfind('.');
    const std::size_t stem = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
                                 ? dot
                                 : file.size();
    return std::string(file.substr(0, stem)) + "@2x" + std::string(file.substr(stem));
}

const QImage* LoadSkinImage(const SkinArchive& archive, std::string_view file, double ratio) {
    SkinArchive::ImageCache& cache = archive.Images();
    const std::lock_guard lock(cache.mutex);
    // The key is the name as requested, not the resolved entry, so spellings that differ in case
    // are decoded separately. The ratio given on the first load stays with the cached picture.
    auto found = cache.images.find(file);
    if (found == cache.images.end()) {
        std::unique_ptr<QImage> image;
        if (const auto bytes = archive.ReadFile(file)) {
            image = std::make_unique<QImage>();
            if (!image->loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                     static_cast<int>(bytes->size()))) {
                image.reset();
            } else {
                *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
                image->setDevicePixelRatio(ratio);
            }
        }
        // A failed load is stored as null, so later requests for that name do not read the archive
        // again.
        found = cache.images.emplace(std::string(file), std::move(image)).first;
    }
    return found->second.get();
}

}  // namespace korvane::toolkit
