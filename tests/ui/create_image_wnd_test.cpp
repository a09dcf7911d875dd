/*
 * Tests the window that copies a sector range of a disk into an image file while showing its
 * progress. Each test builds a FakeDisk, whose random bytes back the fake device "sda", then runs
 * the window modally and checks the result, the copied bytes and the progress texts built from the
 * current language's Messages section. Modal boxes that the window opens are answered by
 * ScopedModalObserver callbacks, which also render the window and the box to PNG files. The stop
 * test presses cancel on the first progress message and writes into a named pipe drained by a
 * thread, so the copy cannot finish before the question is answered.
 */
#include "ui/windows/create_image_wnd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <semaphore>
#include <thread>

#include "language_test_support.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {
namespace {

using toolkit::IDCANCEL;
using toolkit::IDOK;

// The text comes from the LanguageManager singleton, so it follows a language switched by
// ScopedLanguage.
const std::string& Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// A disk of the fake disk table made of an image file of random bytes.
struct FakeDisk {
    // Members are built in declaration order, so the image file exists before the tree names it
    // and the scoped tree is installed last; in destruction the scoped tree goes first, before the
    // files are removed.
    korvane::test::TemporaryFolder folder;
    std::vector<std::uint8_t> bytes;
    korvane::test::FakeDiskTree tree;
    std::unique_ptr<korvane::test::ScopedDiskTree> scoped;

    // Each sector is 512 bytes; FakeDisk(64), for example, holds 32,768 bytes.
    explicit FakeDisk(std::size_t sectors) : bytes(korvane::test::RandomBytes(sectors * 512, 11)) {
        korvane::test::WriteWholeFile(folder.Join("disk.img"), bytes);
        tree.AddDisk("sda", folder.Join("disk.img"));
        scoped = std::make_unique<korvane::test::ScopedDiskTree>(tree);
    }

    // Returns the disk's bytes for a sector range, e.g. Sectors(100, 2500) gives bytes 51,200 up
    // to 1,331,200; the range must lie inside the disk.
    std::vector<std::uint8_t> Sectors(std::uint64_t first, std::uint64_t count) const {
        return {bytes.begin() + static_cast<std::ptrdiff_t>(first * 512),
                bytes.begin() + static_cast<std::ptrdiff_t>((first + count) * 512)};
    }
};

app::SourceArea DiskRange(std::uint64_t first, std::uint64_t count) {
    return {.kind = app::SourceArea::Kind::kDisk,
            .text = "disk 0",
            .imagePath = {},
            .row = 0,
            .diskNumber = 0,
            .firstSector = first,
            .sectorCount = count};
}

TEST(CreateImageWindow, CopiesTheAreaAndShowsTheFinalProgress) {
    FakeDisk disk(3000);
    const std::string output = disk.folder.Join("out.img");
    CCreateImageProcessWnd window(DiskRange(100, 2500), output);
    ASSERT_TRUE(window.Create(nullptr, 450, 270));
    EXPECT_EQ(window.ShowModal(), IDOK);

    EXPECT_EQ(korvane::test::ReadWholeFile(output), disk.Sectors(100, 2500));
    EXPECT_EQ(window.FindControl("stage")->GetText(), Message("MSG0302") + " " + output);
    EXPECT_EQ(window.FindControl("percent")->GetText(), Message("MSG0301") + " 100%");
    EXPECT_EQ(window.FindControl<toolkit::CProgressUI>("progress")->GetValue(), 100);
    EXPECT_EQ(window.FindControl("sectors")->GetText(), Message("MSG0303") + " 2500 / 2500");
    // 2500 sectors of 512 bytes make 1,280,000 bytes in the first size; both other counts are
    // zero.
    EXPECT_EQ(window.FindControl("rescue")->GetText(),
              FormatText("%s %s    %s 0 (%s)    %s 0", Message("MSG0307"), SizeText(2500 * 512),
                         Message("MSG0308"), SizeText(0), Message("MSG0309")));
    EXPECT_EQ(window.FindControl("time")->GetText(), Message("MSG0304"));
}

TEST(CreateImageWindow, UnreadableSectorsAreSummedUpAtTheEnd) {
    FakeDisk disk(64);
    // The disk's node leads to a folder: it opens and has a size, and every
    // read fails.
    const std::string unreadable = disk.folder.Join("unreadable");
    std::filesystem::create_directory(unreadable);
    struct stat status {};
    ASSERT_EQ(::stat(unreadable.c_str(), &status), 0);
    // Reading two sectors needs the folder to report at least 1,024 bytes; where it is smaller the
    // test cannot set up the failing range.
    if (status.st_size < 1024) GTEST_SKIP() << "folders here are smaller than two sectors";
    // The fake tree's device root is found through its KORVANE_DEV_ROOT entry, and its "sda" node
    // is replaced by a link to the folder.
    const std::string node = disk.tree.Environment().at("KORVANE_DEV_ROOT") + "/sda";
    std::filesystem::remove(node);
    std::filesystem::create_directory_symlink(unreadable, node);

    const std::string output = disk.folder.Join("out.img");
    CCreateImageProcessWnd window(DiskRange(0, 2), output);
    ASSERT_TRUE(window.Create(nullptr, 450, 270));
    std::vector<std::string> warnings;
    // Only boxes with a "message" control count as warnings; any other modal window is left alone.
    toolkit::WindowImplBase::ScopedModalObserver answer([&](toolkit::WindowImplBase& box) {
        toolkit::CControlUI* message = box.FindControl("message");
        if (message == nullptr) return;
        warnings.push_back(message->GetText());
        const std::string folder = std::string(KORVANE_RENDER_DIR) + "/media";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(window.RenderToPng(folder + "/image-window-unreadable.png"));
        EXPECT_TRUE(box.RenderToPng(folder + "/image-unreadable-summary.png"));
        box.Close(IDOK);
    });
    EXPECT_EQ(window.ShowModal(), IDOK);

    EXPECT_EQ(warnings,
              std::vector<std::string>{FormatText(Message("MSG0310"), 1, SizeText(1024))});
    EXPECT_EQ(window.FindControl("rescue")->GetText(),
              FormatText(Message("MSG0311"), 1, SizeText(1024)));
    // The two sectors that could not be read appear in the image as 1,024 zero bytes.
    EXPECT_EQ(korvane::test::ReadWholeFile(output), std::vector<std::uint8_t>(1024, 0));
}

TEST(CreateImageWindow, ACopyThatCannotStartFails) {
    const struct {
        const char* name;
        app::SourceArea area;
        std::string output;
    } cases[] = {
        {"a range past the end of the disk", DiskRange(2000, 2000), "out.img"},
        {"an output in a folder that does not exist", DiskRange(0, 100), "missing/out.img"},
    };
    // Each case gets a fresh disk of 3,000 sectors; the first asks for sectors 2000 to 3999, past
    // its end, and the second names an output in a folder never created.
    for (const auto& c : cases) {
        FakeDisk disk(3000);
        CCreateImageProcessWnd window(c.area, disk.folder.Join(c.output));
        ASSERT_TRUE(window.Create(nullptr, 450, 270));
        EXPECT_EQ(window.ShowModal(), 3) << c.name;
    }
}

// Presses Stop when the first progress shows.
class StopOnFirstReport : public CCreateImageProcessWnd {
public:
    using CCreateImageProcessWnd::CCreateImageProcessWnd;

protected:
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override {
        const toolkit::LResult result =
            CCreateImageProcessWnd::HandleMessage(message, wParam, lParam, handled);
        // The base handles the message first, so the progress is shown before the click; pressed_
        // makes only the first progress message click, as the test expects exactly one question.
        if (message == kProgressMessage && !pressed_) {
            pressed_ = true;
            ClickControl("cancelbtn");
        }
        return result;
    }

private:
    bool pressed_ = false;
};

// The image goes into a named pipe that the test drains: it takes the
// first 64 KiB, then nothing until Resume, so the copy is held in a write
// (outside the image lock) and cannot run ahead of the test.
class DrainedPipe {
public:
    explicit DrainedPipe(std::string path) : path_(std::move(path)) {
        // Opening the pipe for reading in Drain blocks until the copy opens it for writing.
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
        reader_ = std::thread([this] { Drain(); });
    }
    ~DrainedPipe() {
        // Releasing first lets a Drain that waits for Resume go on to the end, so the join can
        // return.
        Resume();
        if (reader_.joinable()) reader_.join();
    }
    void Resume() { resume_.release(); }
    // Everything the copy wrote, once it has closed the pipe.
    std::vector<std::uint8_t> Contents() {
        // Resumes in case the question never did, then waits for the reader, which ends at end of
        // file, once the copy has closed the pipe; call it at most once, as it joins
        // unconditionally.
        Resume();
        reader_.join();
        return contents_;
    }

private:
    void Drain() {
        const int pipe = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (pipe < 0) return;
        // Stops reading after 64 KiB, so once the pipe's buffer fills the copy's write blocks.
        Read(pipe, 65536);
        resume_.acquire();
        // SIZE_MAX means read until end of file or an error.
        Read(pipe, SIZE_MAX);
        ::close(pipe);
    }
    void Read(int pipe, std::size_t limit) {
        std::uint8_t buffer[65536];
        while (limit > 0) {
            // Each read asks for the smaller of the remaining limit and the buffer size; zero
            // marks end of file and a negative count an error, and both end the loop.
            const ssize_t count = ::read(pipe, buffer, std::min(limit, sizeof buffer));
            if (count <= 0) return;
            contents_.insert(contents_.end(), buffer, buffer + count);
            limit -= static_cast<std::size_t>(count);
        }
    }

    std::string path_;
    std::counting_semaphore<> resume_{0};
    std::vector<std::uint8_t> contents_;
    std::thread reader_;
};

// Answering cancel to the question lets the copy go on to the whole disk and IDOK; answering OK
// stops it, the window returns IDCANCEL and only a leading part is written.
TEST(CreateImageWindow, StopAsksFirstAndOnlyOkStops) {
    const struct {
        const char* language;
        int answer;
        int expectedResult;
        bool complete;
    } cases[] = {
        {"English", IDCANCEL, IDOK, true},
        {"Deutsch", IDOK, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        // Switches the language for this case only; its destructor sets English again at the end
        // of the iteration.
        test::ScopedLanguage language(c.language);
        // 2,048 sectors make 1 MiB, far more than the 64 KiB drained before Resume.
        constexpr std::uint64_t kSectors = 2048;
        FakeDisk disk(kSectors);
        const std::string output = disk.folder.Join("out.img");
        // Declared before the window, so the window is destroyed first and the pipe's destructor
        // runs after it.
        DrainedPipe image(output);
        StopOnFirstReport window(DiskRange(0, kSectors), output);
        ASSERT_TRUE(window.Create(nullptr, 450, 270));

        std::vector<std::string> questions;
        toolkit::WindowImplBase::ScopedModalObserver answer([&](toolkit::WindowImplBase& box) {
            toolkit::CControlUI* message = box.FindControl("message");
            if (message == nullptr) return;
            questions.push_back(message->GetText());
            // The copy waits while the question is open: the window shows
            // how far it got.
            const std::string folder = std::string(KORVANE_RENDER_DIR) + "/media";
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(window.RenderToPng(folder + "/image-window-" + c.language + ".png"));
            EXPECT_TRUE(box.RenderToPng(folder + "/image-stop-question-" + c.language + ".png"));
            // Resume comes before Close, so the copy can write on whichever way the question is
            // answered.
            image.Resume();
            box.Close(c.answer);
        });
        EXPECT_EQ(window.ShowModal(), c.expectedResult) << c.language;
        // Message reads the language switched for this case, so the question is compared with its
        // own translation.
        EXPECT_EQ(questions, std::vector<std::string>{Message("MSG0306")}) << c.language;

        const std::vector<std::uint8_t> copied = image.Contents();
        if (c.complete) {
            EXPECT_EQ(copied, disk.bytes) << c.language;
        } else {
            // What was copied before the stop stays, and is the disk's start.
            EXPECT_LT(copied.size(), disk.bytes.size()) << c.language;
            EXPECT_GT(copied.size(), 0u) << c.language;
            EXPECT_TRUE(std::equal(copied.begin(), copied.end(), disk.bytes.begin())) << c.language;
        }
    }
}

}  // namespace
}  // namespace korvane::ui
