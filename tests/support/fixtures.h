#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

// A decompressed image of tests/fixtures/images, by file name ("fat16.img").
std::string FixturePath(const std::string& name);

// The lines of an image's answer key (tests/fixtures/images/NAME.key.tsv)
// after its header, split at tabs; lines of another column count are left
// out.
std::vector<std::vector<std::string>> ReadKeyRows(const std::string& imageName,
                                                  std::size_t columns);

// A fresh folder under the test's temporary directory, removed with the
// object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string Join(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// A copy of a fixture changed by edit (which may also cut it), written into
// the folder as "edited-NAME"; its path.
std::string EditedFixture(const TemporaryFolder& folder, const std::string& fixture,
                          const std::function<void(std::vector<std::uint8_t>&)>& edit);
// Deterministic pseudo-random bytes.
std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed);

}  // namespace korvane::test
