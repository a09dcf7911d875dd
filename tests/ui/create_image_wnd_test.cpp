#include "ui/windows/create_image_wnd.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "language_test_support.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"
#include "ui/languages/language_manager.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {
namespace {

using toolkit::IDCANCEL;
using toolkit::IDOK;

const std::string& Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// A disk of the fake disk table made of an image file of random bytes.
struct FakeDisk {
    korvane::test::TemporaryFolder folder;
    std::vector<std::uint8_t> bytes;
    korvane::test::FakeDiskTree tree;
    std::unique_ptr<korvane::test::ScopedDiskTree> scoped;

    explicit FakeDisk(std::size_t sectors) : bytes(korvane::test::RandomBytes(sectors * 512, 11)) {
        korvane::test::WriteWholeFile(folder.Join("disk.img"), bytes);
        tree.AddDisk("sda", folder.Join("disk.img"));
        scoped = std::make_unique<korvane::test::ScopedDiskTree>(tree);
    }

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
    EXPECT_EQ(window.FindControl("time")->GetText(), Message("MSG0304"));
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
    for (const auto& c : cases) {
        FakeDisk disk(3000);
        CCreateImageProcessWnd window(c.area, disk.folder.Join(c.output));
        ASSERT_TRUE(window.Create(nullptr, 450, 270));
        EXPECT_EQ(window.ShowModal(), 3) << c.name;
    }
}

// Presses Stop when the first progress shows. The copy's first report
// waits until the window has shown it, so Stop comes while nearly all of
// the copy is still to do: the copy then waits for the image lock, which
// the stop question holds.
class StopOnFirstReport : public CCreateImageProcessWnd {
public:
    using CCreateImageProcessWnd::CCreateImageProcessWnd;

protected:
    void ShowProgress(const disk::ImageProgressReport& report) override {
        CCreateImageProcessWnd::ShowProgress(report);
        std::unique_lock lock(shownLock_);
        shownChanged_.wait(lock, [this] { return firstShown_; });
    }

    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override {
        const toolkit::LResult result =
            CCreateImageProcessWnd::HandleMessage(message, wParam, lParam, handled);
        if (message == kProgressMessage && !pressed_) {
            pressed_ = true;
            {
                const std::lock_guard lock(shownLock_);
                firstShown_ = true;
            }
            shownChanged_.notify_all();
            ClickControl("cancelbtn");
        }
        return result;
    }

private:
    bool pressed_ = false;
    std::mutex shownLock_;
    std::condition_variable shownChanged_;
    bool firstShown_ = false;
};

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
        test::ScopedLanguage language(c.language);
        // 16 MiB: 256 reports.
        constexpr std::uint64_t kSectors = 16 * 2048;
        FakeDisk disk(kSectors);
        const std::string output = disk.folder.Join("out.img");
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
            box.Close(c.answer);
        });
        EXPECT_EQ(window.ShowModal(), c.expectedResult) << c.language;
        EXPECT_EQ(questions, std::vector<std::string>{Message("MSG0306")}) << c.language;

        const std::vector<std::uint8_t> copied = korvane::test::ReadWholeFile(output);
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
