// The scan window, the search window and the way from BtnScan to the result
// page, on the bundled example images, offscreen. Each test keeps its scan
// log in a folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/file_type_choice.h"
#include "app/result_view.h"
#include "app/scan_session.h"
#include "language_test_support.h"
#include "media_test_window.h"
#include "platform/text_encoding.h"
#include "results/categories.h"
#include "results/scan_log.h"
#include "support/fake_engine.h"
#include "support/fixtures.h"
#include "ui/controls/disk_list.h"
#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/toolkit/progress.h"
#include "ui/windows/main_wnd.h"
#include "ui/windows/result_list_model.h"
#include "ui/windows/scan_process_wnd.h"
#include "ui/windows/search_process_wnd.h"

namespace korvane::ui {
namespace {

using korvane::test::FakeEngine;
using korvane::test::FixturePath;
using korvane::test::TemporaryFolder;
using test::MessageBoxAnswers;
using toolkit::IDCANCEL;
using toolkit::IDOK;

std::string Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// Every extension of every category, and the files of none: what the
// file-type page chooses when every option is ticked.
void ChooseEveryFileType() {
    app::ClearChosenFileTypes();
    std::string extensions = "other";
    for (std::string_view entry : {results::KnownExtensionsText()}) {
        std::string text(entry);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('|', start);
            if (end == std::string::npos) end = text.size();
            std::string extension = text.substr(start, end - start);
            if (extension.starts_with("*.")) extension.erase(0, 2);
            extensions += "|" + extension;
            start = end + 1;
        }
    }
    app::ChooseFileTypes(extensions, nullptr);
}

std::vector<std::string> NamesOf(const std::vector<app::FoundItem>& items) {
    std::vector<std::string> names;
    for (const app::FoundItem& item : items) names.push_back(item.name);
    return names;
}

// A scan log of its own, also as the user's data folder.
class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::Instance().SetLanguage("English");
        if (const char* programDataHome = std::getenv("XDG_DATA_HOME")) {
            programDataHome_ = programDataHome;
        }
        ::setenv("XDG_DATA_HOME", dataHome_.Path().c_str(), 1);
        ChooseEveryFileType();
    }
    void TearDown() override {
        if (programDataHome_.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", programDataHome_.c_str(), 1);
        }
        app::ClearChosenFileTypes();
        app::ChooseLiveFiles(false);
    }
    std::size_t AddImage(app::SourceCatalogue& catalogue, const std::string& name) {
        const std::string path = FixturePath(name);
        return catalogue.Add(
            {.kind = app::SourceArea::Kind::kImage, .text = path, .imagePath = path});
    }
    // What the application layer lists for the chosen types after a scan of
    // its own of the image: the answer the windows must hand over.
    std::vector<std::string> ExpectedNames(const std::string& image, app::ScanMode mode) {
        TemporaryFolder folder;
        results::CScanLog log(folder.Path());
        app::SourceCatalogue catalogue(log);
        const std::size_t source = AddImage(catalogue, image);
        app::ScanSession session(catalogue, source);
        EXPECT_EQ(session.Prepare(mode).problem, app::ScanSession::Problem::kNone);
        session.Run({});
        return NamesOf(app::ResultView(catalogue).ListByType(app::ChosenFileTypes(), {source}));
    }

    TemporaryFolder dataHome_;
    std::string programDataHome_;
    TemporaryFolder scanLogFolder_;
    results::CScanLog scanLog_{scanLogFolder_.Path()};
    app::SourceCatalogue catalogue_{scanLog_};
};

struct ImageCase {
    const char* image;
    app::ScanMode mode;
    // Names the key of the image lists among the found files.
    std::vector<std::string> someNames;
};
const ImageCase kImages[] = {
    {"ntfs-deleted.img", app::ScanMode::kQuick, {"notes.txt", "holiday.jpg", "plan.txt"}},
    {"deep-disk.img", app::ScanMode::kDeep, {"summary.txt", "budget.txt", "118784.jpg"}},
};

// ---- the search window ----

using SearchWindow = ScanTest;

TEST_F(SearchWindow, ListsTheChosenTypesOfTheScannedImagesSortedByName) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.image);
        const std::size_t source = AddImage(catalogue_, c.image);
        app::ScanSession session(catalogue_, source);
        ASSERT_EQ(session.Prepare(c.mode).problem, app::ScanSession::Problem::kNone);
        session.Run({});

        std::vector<app::FoundItem> found;
        CSearchProcessWnd window(catalogue_, {source}, found);
        window.SetSearchFilter(app::ChosenFileTypeFilter());
        ASSERT_TRUE(window.Create(nullptr, 370, 220));
        EXPECT_EQ(window.ShowModal(), IDOK);

        const std::vector<std::string> names = NamesOf(found);
        EXPECT_EQ(names, ExpectedNames(c.image, c.mode));
        for (const std::string& name : c.someNames) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
                << name << " in " << testing::PrintToString(names);
        }
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return platform::AsciiLower(a) < platform::AsciiLower(b);
        }));
        EXPECT_EQ(window.FindControl("stage")->GetText(),
                  FormatText(Message("MSG1203"), std::string(c.image)));
        EXPECT_EQ(window.FindControl("percent")->GetText(), Message("MSG1204") + " 100%");
    }
}

TEST_F(SearchWindow, TwoSourcesGiveOneListAndNothingChosenGivesNone) {
    const std::size_t first = AddImage(catalogue_, "ntfs-deleted.img");
    const std::size_t second = AddImage(catalogue_, "fat16-deleted.img");
    for (const std::size_t source : {first, second}) {
        app::ScanSession session(catalogue_, source);
        ASSERT_EQ(session.Prepare(app::ScanMode::kQuick).problem, app::ScanSession::Problem::kNone);
        session.Run({});
    }
    const std::vector<std::string> bothNames =
        NamesOf(app::ResultView(catalogue_).ListByType(app::ChosenFileTypes(), {first, second}));
    ASSERT_GT(
        bothNames.size(),
        NamesOf(app::ResultView(catalogue_).ListByType(app::ChosenFileTypes(), {first})).size());
    const struct {
        const char* name;
        std::string wildcards;
        std::vector<std::string> expected;
    } cases[] = {
        {"every type", app::ChosenFileTypeFilter(), bothNames},
        {"nothing chosen", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<app::FoundItem> found;
        CSearchProcessWnd window(catalogue_, {first, second}, found);
        window.SetSearchFilter(c.wildcards);
        ASSERT_TRUE(window.Create(nullptr, 370, 220));
        EXPECT_EQ(window.ShowModal(), IDOK) << c.name;
        EXPECT_EQ(NamesOf(found), c.expected) << c.name;
    }
}

// Draws a window into a picture, for a person to look at.
void Draw(toolkit::WindowImplBase& window, const std::string& picture) {
    window.Layout();
    std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
    EXPECT_TRUE(window.RenderToPng(picture)) << picture;
}

// Presses Stop when the first listing progress shows; can draw itself then.
class StopSearchOnFirstReport : public CSearchProcessWnd {
public:
    StopSearchOnFirstReport(app::SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                            std::vector<app::FoundItem>& found, std::string picture = {})
        : CSearchProcessWnd(catalogue, std::move(sources), found), picture_(std::move(picture)) {}

protected:
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override {
        // A search of a scan stopped early may list too little to report
        // before it ends: the window is then drawn as it ends.
        if (message == kEndedMessage && !pressed_ && !picture_.empty()) Draw(*this, picture_);
        const toolkit::LResult result =
            CSearchProcessWnd::HandleMessage(message, wParam, lParam, handled);
        if (message == kProgressMessage && !pressed_) {
            pressed_ = true;
            if (!picture_.empty()) Draw(*this, picture_);
            ClickControl("cancelbtn");
        }
        return result;
    }

private:
    std::string picture_;
    bool pressed_ = false;
};

TEST_F(SearchWindow, TheStopQuestionDecidesWhetherTheListingGoesOn) {
    const std::size_t source = AddImage(catalogue_, "ntfs-deleted.img");
    app::ScanSession session(catalogue_, source);
    ASSERT_EQ(session.Prepare(app::ScanMode::kQuick).problem, app::ScanSession::Problem::kNone);
    session.Run({});
    const std::size_t all = ExpectedNames("ntfs-deleted.img", app::ScanMode::kQuick).size();
    const struct {
        int answer;
        int result;
    } cases[] = {{IDOK, IDCANCEL}, {IDCANCEL, IDOK}};
    for (const auto& c : cases) {
        MessageBoxAnswers answers(c.answer);
        std::vector<app::FoundItem> found;
        StopSearchOnFirstReport window(catalogue_, {source}, found);
        window.SetSearchFilter(app::ChosenFileTypeFilter());
        ASSERT_TRUE(window.Create(nullptr, 370, 220));
        EXPECT_EQ(window.ShowModal(), c.result) << c.answer;
        EXPECT_EQ(answers.messages, std::vector<std::string>{Message("MSG1205")});
        // The small store is read in one chunk, which is kept either way.
        EXPECT_EQ(found.size(), all) << c.answer;
    }
}

// ---- the scan window ----

using ScanWindow = ScanTest;

// Presses Stop once a report of the kind asked for shows: any report, or
// one of the sweep over the sectors (the sector line is shown); can draw
// itself at that moment.
class StopScanOnReport : public CScanProcessWnd {
public:
    StopScanOnReport(app::SourceCatalogue& catalogue, std::vector<std::size_t> sources,
                     app::ScanMode mode, bool duringSweep, std::string picture = {})
        : CScanProcessWnd(catalogue, std::move(sources), mode),
          duringSweep_(duringSweep),
          picture_(std::move(picture)) {}

protected:
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam,
                                   toolkit::LParam lParam, bool& handled) override {
        const toolkit::LResult result =
            CScanProcessWnd::HandleMessage(message, wParam, lParam, handled);
        if (message == kProgressMessage && !pressed_ &&
            (!duringSweep_ || FindControl("sectors")->IsVisible())) {
            pressed_ = true;
            if (!picture_.empty()) Draw(*this, picture_);
            ClickControl("cancelbtn");
        }
        return result;
    }

private:
    bool duringSweep_;
    std::string picture_;
    bool pressed_ = false;
};

TEST_F(ScanWindow, TheStopQuestionEndsTheRunOrLetsItGoOn) {
    const struct {
        int answer;
        bool secondScanned;
    } cases[] = {{IDOK, false}, {IDCANCEL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TemporaryFolder folder;
        results::CScanLog log(folder.Path());
        app::SourceCatalogue catalogue(log);
        const std::size_t first = AddImage(catalogue, "deep-disk.img");
        const std::size_t second = AddImage(catalogue, "fat16-deleted.img");
        MessageBoxAnswers answers(c.answer);
        // Stop at the first report: its message comes before the one that
        // ends the first source, however slowly the window runs, where a
        // report of the sweep may be shown only after that source's last.
        StopScanOnReport window(catalogue, {first, second}, app::ScanMode::kDeep, false);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        EXPECT_EQ(answers.messages, std::vector<std::string>{Message("MSG0709")});
        EXPECT_NE(catalogue.Engine(first), nullptr);
        EXPECT_EQ(catalogue.Engine(second) != nullptr, c.secondScanned);
        if (c.secondScanned) {
            // Going on means the first scan ran to its end: it found all.
            EXPECT_EQ(
                NamesOf(app::ResultView(catalogue).ListByType(app::ChosenFileTypes(), {first})),
                ExpectedNames("deep-disk.img", app::ScanMode::kDeep));
        }
    }
}

TEST_F(ScanWindow, ShowsTheSourceAndTheFinalProgress) {
    const struct {
        const char* image;
        app::ScanMode mode;
        bool sectorLines;
    } cases[] = {
        {"ntfs-deleted.img", app::ScanMode::kQuick, false},
        {"deep-disk.img", app::ScanMode::kDeep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        const std::size_t source = AddImage(catalogue_, c.image);
        CScanProcessWnd window(catalogue_, {source}, c.mode);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        EXPECT_EQ(window.FindControl("stage")->GetText(),
                  Message("MSG0703") + " " + FixturePath(c.image));
        EXPECT_EQ(window.FindControl("percent")->GetText(), Message("MSG0704") + " 100%");
        EXPECT_EQ(window.FindControl<toolkit::CProgressUI>("progress")->GetValue(), 100);
        // The deep scan's last reports may come from a stage without sector
        // counts again; its sweep showed them (the stop tests press Stop
        // only once they show).
        if (!c.sectorLines) {
            EXPECT_FALSE(window.FindControl("sectors")->IsVisible());
            EXPECT_FALSE(window.FindControl("totalfile")->IsVisible());
        } else {
            EXPECT_TRUE(window.FindControl("sectors")->GetText().starts_with(Message("MSG0706")));
            EXPECT_TRUE(window.FindControl("totalfile")->GetText().starts_with(Message("MSG0707")));
        }
        EXPECT_NE(catalogue_.Engine(source), nullptr);
    }
}

// The file-type page's existing-files box reaches the scan: the files the
// volume holds are listed, as such in the list's type column, only then.
TEST_F(ScanWindow, ListsTheExistingFilesOnlyWhenTheyWereChosen) {
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        TemporaryFolder folder;
        results::CScanLog log(folder.Path());
        app::SourceCatalogue catalogue(log);
        const std::size_t source = AddImage(catalogue, "ntfs-live.img");
        app::ChooseLiveFiles(chosen);
        CScanProcessWnd window(catalogue, {source}, app::ScanMode::kQuick);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        const std::vector<app::FoundItem> found =
            app::ResultView(catalogue).ListByType(app::ChosenFileTypes(), {source});
        const auto report = std::find_if(found.begin(), found.end(), [](const app::FoundItem& item) {
            return item.name == "report.txt";
        });
        ASSERT_EQ(report != found.end(), chosen);
        const auto draft = std::find_if(found.begin(), found.end(), [](const app::FoundItem& item) {
            return item.name == "draft copy.txt";
        });
        ASSERT_NE(draft, found.end());
        EXPECT_EQ(ResultCellText(*draft, CResultListModel::kTypeColumn), "txt");
        if (chosen) {
            EXPECT_EQ(ResultCellText(*report, CResultListModel::kTypeColumn),
                      "txt, " + Message("MSG0813"));
        }
    }
}

TEST_F(ScanWindow, ASourceWithoutAnEngineEndsTheRunWithThree) {
    // A quick scan of a disk with partitions recognises no file system.
    const std::size_t unrecognised = AddImage(catalogue_, "deep-disk.img");
    const std::size_t after = AddImage(catalogue_, "ntfs-deleted.img");
    CScanProcessWnd window(catalogue_, {unrecognised, after}, app::ScanMode::kQuick);
    ASSERT_TRUE(window.Create(nullptr, 350, 250));
    EXPECT_EQ(window.ShowModal(), 3);
    EXPECT_EQ(catalogue_.Engine(after), nullptr);
}

// A scan that could not read more than a few sectors ends by advising to
// image the disk before reading it again; a few are not worth the warning.
TEST_F(ScanWindow, ManyUnreadableSectorsEndWithTheAdviceToImageFirst) {
    for (const std::uint64_t unreadable : {std::uint64_t{3}, std::uint64_t{40}}) {
        SCOPED_TRACE(unreadable);
        const std::size_t source = AddImage(catalogue_, "ntfs-deleted.img");
        const app::EngineMaker faulty =
            [unreadable](const app::ProbedSource& probed, app::ScanMode, std::uint16_t volumeTag,
                         results::CScanLog&) -> std::unique_ptr<engine::IFileRecoveryParse> {
            auto engine =
                std::make_unique<FakeEngine>(FakeEngine::Options{.unreadableSectors = unreadable});
            engine->OpenImage(probed.source.imagePath, volumeTag);
            return engine;
        };
        MessageBoxAnswers answers(IDOK);
        CScanProcessWnd window(catalogue_, {source}, app::ScanMode::kDeep, faulty);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        std::vector<std::string> expected;
        if (unreadable > app::kUnreadableSectorsToImageFirst)
            expected.push_back(FormatText(Message("MSG0710"), unreadable));
        EXPECT_EQ(answers.messages, expected);
    }
}

// A deep scan whose bounds kept it from keeping files, folders or
// directory sectors says so at its end; one that kept everything does not.
TEST_F(ScanWindow, ABoundThatLeftFilesOutIsToldAtTheEnd) {
    for (const engine::ScanShortfall shortfall :
         {engine::ScanShortfall{}, engine::ScanShortfall{.filesNotKept = 3},
          engine::ScanShortfall{.foldersNotKept = 2, .sectorsNotKept = 5}}) {
        SCOPED_TRACE(shortfall.filesNotKept + 10 * shortfall.foldersNotKept);
        const std::size_t source = AddImage(catalogue_, "ntfs-deleted.img");
        const app::EngineMaker bounded =
            [shortfall](const app::ProbedSource& probed, app::ScanMode, std::uint16_t volumeTag,
                        results::CScanLog&) -> std::unique_ptr<engine::IFileRecoveryParse> {
            auto engine = std::make_unique<FakeEngine>(FakeEngine::Options{.shortfall = shortfall});
            engine->OpenImage(probed.source.imagePath, volumeTag);
            return engine;
        };
        MessageBoxAnswers answers(IDOK);
        CScanProcessWnd window(catalogue_, {source}, app::ScanMode::kDeep, bounded);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        std::vector<std::string> expected;
        if (shortfall.Any()) {
            expected.push_back(FormatText(Message("MSG0712"), shortfall.filesNotKept,
                                          shortfall.foldersNotKept, shortfall.sectorsNotKept));
        }
        EXPECT_EQ(answers.messages, expected);
    }
}

TEST_F(ScanWindow, AStoppedDeepScanStartedAgainAsksToResume) {
    const struct {
        int answer;
        bool sameFolder;
    } cases[] = {{IDOK, true}, {IDCANCEL, false}};
    const std::vector<std::string> expected = ExpectedNames("deep-disk.img", app::ScanMode::kDeep);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TemporaryFolder folder;
        results::CScanLog log(folder.Path());
        app::SourceCatalogue catalogue(log);
        const std::size_t source = AddImage(catalogue, "deep-disk.img");
        std::string stoppedFolder;
        {
            MessageBoxAnswers stop(IDOK);
            StopScanOnReport window(catalogue, {source}, app::ScanMode::kDeep, true);
            ASSERT_TRUE(window.Create(nullptr, 350, 250));
            EXPECT_EQ(window.ShowModal(), IDOK);
            ASSERT_NE(catalogue.Engine(source), nullptr);
            stoppedFolder = catalogue.Engine(source)->ScanFolder();
        }
        MessageBoxAnswers resume(c.answer);
        CScanProcessWnd window(catalogue, {source}, app::ScanMode::kDeep);
        ASSERT_TRUE(window.Create(nullptr, 350, 250));
        EXPECT_EQ(window.ShowModal(), IDOK);
        EXPECT_EQ(resume.messages, std::vector<std::string>{Message("MSG1206")});
        ASSERT_NE(catalogue.Engine(source), nullptr);
        EXPECT_EQ(catalogue.Engine(source)->ScanFolder() == stoppedFolder, c.sameFolder);
        EXPECT_EQ(std::filesystem::exists(stoppedFolder), c.sameFolder);
        EXPECT_EQ(NamesOf(app::ResultView(catalogue).ListByType(app::ChosenFileTypes(), {source})),
                  expected);
    }
}

// The windows in both languages, drawn for a person to look at.
TEST_F(ScanWindow, DrawsTheScanAndSearchWindowsInBothLanguages) {
    for (const char* language : {"English", "Deutsch"}) {
        test::ScopedLanguage scoped(language);
        const std::string folder = std::string(KORVANE_RENDER_DIR) + "/scan/";
        TemporaryFolder logFolder;
        results::CScanLog log(logFolder.Path());
        app::SourceCatalogue catalogue(log);
        const std::size_t source = AddImage(catalogue, "deep-disk.img");
        {
            MessageBoxAnswers stop(IDOK);
            StopScanOnReport window(catalogue, {source}, app::ScanMode::kDeep, true,
                                    folder + "scan-window-deep-" + language + ".png");
            ASSERT_TRUE(window.Create(nullptr, 350, 250));
            EXPECT_EQ(window.ShowModal(), IDOK);
        }
        std::vector<app::FoundItem> found;
        {
            // Drawn at its first report, then left to finish.
            MessageBoxAnswers goOn(IDCANCEL);
            StopSearchOnFirstReport window(catalogue, {source}, found,
                                           folder + "search-window-" + language + ".png");
            window.SetSearchFilter(app::ChosenFileTypeFilter());
            ASSERT_TRUE(window.Create(nullptr, 370, 220));
            EXPECT_EQ(window.ShowModal(), IDOK);
        }
        for (const char* picture : {"scan-window-deep-", "search-window-"}) {
            EXPECT_TRUE(std::filesystem::exists(folder + picture + language + ".png")) << picture;
        }
    }
}

// ---- from BtnScan to the result page ----

class ScanFlow : public ScanTest {
protected:
    void OpenWindow() {
        window_ = std::make_unique<CMainWnd>(catalogue_);
        ASSERT_TRUE(window_->Create(nullptr, std::string())) << window_->GetLastError();
        window_->ShowWindow();
        window_->Layout();
        // The file-type page reads its options when the window starts.
        ChooseEveryFileType();
    }
    void TearDown() override {
        window_.reset();
        ScanTest::TearDown();
    }
    void Click(const char* name) {
        window_->Layout();
        ASSERT_TRUE(window_->ClickControl(name)) << name << " is not shown";
        window_->Layout();
    }
    // A mode button; the shipped layout has no button for the quick scan,
    // which is then pressed as the window's tables know it.
    void ClickMode(const char* name) {
        if (window_->FindControl(name) != nullptr) {
            Click(name);
            return;
        }
        toolkit::CControlUI button;
        button.SetName(name);
        window_->GetPaintManager().SendNotify(&button, "click");
        window_->Layout();
    }
    // Loads the image and selects its row, as the user does: a whole-disk
    // image comes as a node whose first row is the whole image.
    void ChooseImage(const std::string& image) {
        auto* disks = window_->FindControl<CDiskListUI>("DiskList");
        const int rowsBefore = disks->GetCount();
        window_->MediaPage().AddImage(FixturePath(image));
        window_->Layout();
        const bool wholeDisk = disks->GetCount() - rowsBefore > 2;
        ASSERT_TRUE(disks->SelectItem(wholeDisk ? rowsBefore + 1 : disks->GetCount() - 1))
            << disks->GetCount();
    }

    std::unique_ptr<CMainWnd> window_;
};

TEST_F(ScanFlow, AScanEndsOnTheResultPageWithTheFilesItsSearchFound) {
    const struct {
        const char* modeButton;
        ImageCase image;
    } cases[] = {{"BtnDeletedRecovery", kImages[0]}, {"BtnDeepRecovery", kImages[1]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.image);
        OpenWindow();
        ClickMode(c.modeButton);
        ChooseImage(c.image.image);
        ASSERT_TRUE(window_->MediaPage().SourceSelected());
        Click("BtnScan");
        ASSERT_TRUE(toolkit::PumpMessagesUntil(
            [this] { return window_->Pages().Current() == CMainWndPages::kResultPage; }, 60000));
        const std::size_t expected = ExpectedNames(c.image.image, c.image.mode).size();
        ASSERT_GT(expected, 0u);
        const std::string hint = window_->FindControl("Txt2")->GetText();
        EXPECT_NE(hint.find("}" + std::to_string(expected) + "{"), std::string::npos) << hint;
        EXPECT_TRUE(window_->FindControl("TabRecover")->IsEnabled());
    }
}

TEST_F(ScanFlow, BtnScanWithoutAChosenSourceSaysSo) {
    OpenWindow();
    MessageBoxAnswers answers(IDOK);
    Click("BtnDeepRecovery");
    Click("BtnScan");
    EXPECT_EQ(answers.messages, std::vector<std::string>{Message("MSG0505")});
    EXPECT_NE(window_->Pages().Current(), CMainWndPages::kResultPage);
}

}  // namespace
}  // namespace korvane::ui
