// korvane-cli on sources it cannot scan: each says what is wrong and what to
// do, with the exit status of its kind, and none waits for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/little_endian.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

// One unscannable source: a label for the failure trace, a factory that makes the source (usually
// inside the case's temporary folder) and returns its path, the exit status expected, and a piece
// of text that must appear on standard error.
struct SourceCase {
    const char* what;
    std::function<std::string(const TemporaryFolder&)> make;
    int exitStatus;
    const char* says;  // in the message on standard error
};

TEST(UnscannableSource, EachSaysWhatIsWrongWithTheExitStatusOfItsKind) {
    const SourceCase cases[] = {
        {"a FIFO, which must not be opened to wait for a writer",
         [](const TemporaryFolder& folder) {
             const std::string path = folder.Join("pipe");
             // EXPECT rather than ASSERT, since an ASSERT cannot be used in a lambda that returns
             // a string; a failed mkfifo still yields the path and the case goes on to run.
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         3, "is a FIFO"},
        {"a folder", [](const TemporaryFolder& folder) { return folder.Path(); }, 3,
         "is a folder"},
        {"a character device", [](const TemporaryFolder&) { return std::string("/dev/zero"); },
         3, "is a character device"},
        {"a FAT32 image cut inside its FAT",
         [](const TemporaryFolder& folder) {
             return EditedFixture(folder, "fat32-deleted.img", [](std::vector<std::uint8_t>& b) {
                 // Cut halfway through the first FAT: with 32 reserved and 1,000 FAT sectors the
                 // image keeps (32 + 500) × 512 = 272,384 bytes.
                 const std::uint32_t reserved = platform::LoadLe16(b.data() + 0x0E);
                 const std::uint32_t fatSectors = platform::LoadLe32(b.data() + 0x24);
                 b.resize((reserved + fatSectors / 2) * 512);
             });
         },
         3, "--deep"},
        {"an NTFS image whose MFT is put at cluster 0",
         [](const TemporaryFolder& folder) {
             return EditedFixture(folder, "ntfs-deleted.img", [](std::vector<std::uint8_t>& b) {
                 // The field at 0x30 is zeroed, so the boot sector's MFT cluster number reads as
                 // 0.
                 platform::StoreLe64(b.data() + 0x30, 0);
             });
         },
         3, "--deep"},
        {"an NTFS image cut before its MFT",
         [](const TemporaryFolder& folder) {
             return EditedFixture(folder, "ntfs-deleted.img", [](std::vector<std::uint8_t>& b) {
                 // Ends the image where the MFT would start, taking clusters as 4,096 bytes, so
                 // none of the MFT is left to read.
                 b.resize(platform::LoadLe64(b.data() + 0x30) * 4096);
             });
         },
         3, "--deep"},
    };
    for (const SourceCase& source : cases) {
        SCOPED_TRACE(source.what);
        // Fresh folders for each case, so no case sees what another left behind.
        TemporaryFolder folder;
        TemporaryFolder dataHome;
        // XDG_DATA_HOME points at an empty folder, so whatever the program keeps under its data
        // home stays out of the user's and starts empty for each case.
        const ProgramResult result =
            RunProgram({CliPath(), "scan", source.make(folder), "--quick", "--quiet"},
                       {{"XDG_DATA_HOME", dataHome.Path()}});
        // Standard error is printed on failure so the message the program gave can be read.
        EXPECT_EQ(result.exitStatus, source.exitStatus) << result.standardError;
        EXPECT_NE(result.standardError.find(source.says), std::string::npos)
            << result.standardError;
        // Internal numbers and bare system texts say nothing to the user.
        EXPECT_EQ(result.standardError.find("Error -"), std::string::npos);
        // The bare strerror text of EINVAL must not reach the user unexplained.
        EXPECT_EQ(result.standardError.find("Invalid argument"), std::string::npos);
        // A source that cannot be scanned writes nothing to standard output.
        EXPECT_TRUE(result.standardOutput.empty()) << result.standardOutput;
    }
}

}  // namespace
}  // namespace korvane::test
