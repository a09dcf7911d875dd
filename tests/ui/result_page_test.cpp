#include "ui/windows/result_page.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <deque>
#include <filesystem>
#include <map>
#include <semaphore>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/app_test_support.h"
#include "app/media_player.h"
#include "app/result_view.h"
#include "app/scan_session.h"
#include "controls_test_window.h"
#include "language_test_support.h"
#include "media_test_window.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "ui/controls/file_tree.h"
#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/rich_edit.h"
#include "ui/toolkit/tree_view.h"
#include "ui/toolkit/virtual_list.h"
#include "ui/windows/main_wnd.h"
#include "ui/windows/preview_process_wnd.h"
#include "ui/windows/recover_process_wnd.h"

namespace korvane::ui {
namespace {

namespace fs = std::filesystem;
using test::Centre;
using toolkit::CCheckBoxUI;
using toolkit::CTreeNodeUI;
using toolkit::CVirtualListUI;

std::string Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// Answers the folder question with the folders of a script.
class ScriptedFolders : public RecoveryFolderDialog {
public:
    explicit ScriptedFolders(std::deque<std::optional<std::string>> answers)
        : answers_(std::move(answers)) {}
    std::optional<std::string> Choose(toolkit::WindowImplBase&) override {
        if (answers_.empty()) return std::nullopt;
        std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

private:
    std::deque<std::optional<std::string>> answers_;
};

// What a recovery window showed once its work had ended; it is then
// finished with its Finish button, as a user does.
struct RecoveryOutcome {
    bool seen = false;
    std::string recovered;
    std::vector<std::pair<std::string, std::string>> rows;  // path, status
    std::vector<bool> red;
    std::vector<bool> amber;
};

// Watches the recovery window: presses its Stop button first when told to,
// and once the work has ended reads it, opens its details, draws it when a
// picture path is given, and finishes.
class RecoveryWatcher {
public:
    // afterStop: called once Stop was pressed and answered.
    RecoveryWatcher(bool pressStop, std::string picture, std::function<void()> afterStop = {})
        : observer_([this, pressStop, picture, afterStop](toolkit::WindowImplBase& window) {
              auto* recovery = dynamic_cast<CRecoverProcessWnd*>(&window);
              if (recovery == nullptr) return;
              // Looks in now and then until the work has ended.
              toolkit::CControlUI* finish = recovery->FindControl("FinishBtn");
              recovery->GetPaintManager().SetTimer(finish, 1, 10);
              finish->OnNotify += [this, recovery, finish, picture](toolkit::TNotifyUI& msg) {
                  if (msg.sType != "timer" || outcome.seen || !recovery->IsWorkDone()) return false;
                  recovery->GetPaintManager().KillTimer(finish);
                  Read(*recovery);
                  recovery->ClickControl("DetailBtn");
                  recovery->Layout();
                  if (!picture.empty()) {
                      EXPECT_TRUE(recovery->RenderToPng(picture));
                  }
                  recovery->ClickControl("FinishBtn");
                  return false;
              };
              if (pressStop) {
                  recovery->Layout();
                  EXPECT_TRUE(recovery->ClickControl("CancelBtn"));
              }
              if (afterStop) afterStop();
          }) {}
    RecoveryOutcome outcome;

private:
    void Read(CRecoverProcessWnd& recovery) {
        outcome.seen = true;
        outcome.recovered = recovery.FindControl("recovered")->GetText();
        auto* list = recovery.FindControl<toolkit::CListUI>("DetailList");
        for (int index = 0; index < list->GetCount(); ++index) {
            auto* row = toolkit::As<toolkit::CContainerUI>(list->GetItemAt(index));
            outcome.rows.emplace_back(row->GetItemAt(0)->GetText(), row->GetItemAt(1)->GetText());
            auto* path = toolkit::As<toolkit::CLabelUI>(row->GetItemAt(0));
            outcome.red.push_back(path != nullptr && path->GetTextColor() == 0xFFFF0000);
            outcome.amber.push_back(path != nullptr && path->GetTextColor() == 0xFFC05A00);
        }
    }
    toolkit::WindowImplBase::ScopedModalObserver observer_;
};

// Watches the preview's progress windows: counts them, draws the first
// into a picture when a path is given, and presses Cancel when told to.
class PreviewWatcher {
public:
    PreviewWatcher(bool pressCancel, std::string picture = {})
        : observer_([this, pressCancel, picture](toolkit::WindowImplBase& window) {
              auto* progress = dynamic_cast<CPreviewProcessWnd*>(&window);
              if (progress == nullptr) return;
              ++windows;
              progress->Layout();
              if (!picture.empty() && windows == 1) {
                  EXPECT_TRUE(progress->RenderToPng(picture));
              }
              if (pressCancel) {
                  EXPECT_TRUE(progress->ClickControl("cancelbtn"));
              }
          }) {}
    int windows = 0;

private:
    toolkit::WindowImplBase::ScopedModalObserver observer_;
};

constexpr const char* kFirstTextLine = "Line 00000 of a document that was deleted by mistake.";

class ResultPage : public ::testing::Test {
public:
    void SetUp() override {
        LanguageManager::Instance().SetLanguage("English");
        window_ = std::make_unique<CMainWnd>(workspace_.catalogue);
        ASSERT_TRUE(window_->Create(nullptr, std::string())) << window_->GetLastError();
        window_->ShowWindow();
        window_->Layout();
        // As a user comes: the recovery steps, whose button bar holds Recover.
        ASSERT_TRUE(window_->ClickControl("BtnDeepRecovery"));
    }

    // A bundled image scanned quickly by its real engine; its files as the
    // search hands them over.
    std::vector<app::FoundItem> ScanFixture(const std::string& image) {
        return ScanSource(workspace_.AddImage(image));
    }
    std::vector<app::FoundItem> ScanImageFile(const std::string& path) {
        return ScanSource(workspace_.catalogue.Add(
            {.kind = app::SourceArea::Kind::kImage, .text = path, .imagePath = path}));
    }
    std::vector<app::FoundItem> ScanSource(std::size_t source, app::ScanMode mode = app::ScanMode::kQuick) {
        app::ScanSession session(workspace_.catalogue, source, app::FactoryEngineMaker());
        EXPECT_EQ(session.Prepare(mode).problem, app::ScanSession::Problem::kNone);
        EXPECT_EQ(session.Run({}).status, platform::kSuccess);
        app::ResultView view(workspace_.catalogue);
        return view.ListByType({}, {source});
    }
    std::vector<app::FoundItem> ScanFake(app::test::FakeEngine::Options options) {
        const std::size_t source = workspace_.ScannedBy(std::move(options));
        app::ResultView view(workspace_.catalogue);
        return view.ListByType({}, {source});
    }
    void Show(std::vector<app::FoundItem> found) {
        window_->Pages().ShowFoundFiles(found.size());
        window_->ResultPage().Fill(std::move(found));
        window_->Layout();
    }

    CTreeNodeUI* Node(const char* name) { return window_->FindControl<CTreeNodeUI>(name); }
    CVirtualListUI& List() { return *window_->FindControl<CVirtualListUI>("FileList"); }
    CCheckBoxUI& SelectAll() { return *window_->FindControl<CCheckBoxUI>("ChkSelAll"); }
    std::string Text(const char* name) { return window_->FindControl(name)->GetText(); }
    // Clicks a point as the mouse does.
    void ClickAt(toolkit::Point point) {
        window_->SimulateClick(point);
        window_->Layout();
    }
    void ClickCheck(CTreeNodeUI* node) { ClickAt(Centre(node->GetCheckBox())); }
    void ClickRowCheck(int row) {
        const toolkit::Rect cell = List().CellRect(row, 0);
        ClickAt({(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    void ClickTreeNode(CTreeNodeUI* node) { ClickAt(Centre(node->GetItemButton())); }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < List().GetRowCount(); ++row)
            texts.push_back(List().GetModel()->CellText(row, column));
        return texts;
    }
    // The tree as its texts: category, then its extensions indented.
    std::vector<std::string> TreeTexts() {
        std::vector<std::string> texts;
        for (const char* name : {"NodePhoto", "NodeAudio", "NodeVideo", "NodeOffice", "NodeZip", "NodeOther"}) {
            CTreeNodeUI* node = Node(name);
            if (!node->IsVisible()) continue;
            texts.push_back(node->GetItemText());
            for (int index = 0; index < node->GetCountChild(); ++index)
                texts.push_back("  " + node->GetChildNode(index)->GetItemText());
        }
        return texts;
    }
    toolkit::CRichEditUI& Pane() { return *window_->FindControl<toolkit::CRichEditUI>("PreviewEdit"); }
    // Lists a node and selects the row of the file, as a click does.
    void SelectFile(CTreeNodeUI* node, const std::string& name) {
        ClickTreeNode(node);
        const std::vector<std::string> names = Column(1);
        const auto row = std::find(names.begin(), names.end(), name);
        ASSERT_NE(row, names.end()) << name << " among " << testing::PrintToString(names);
        List().SelectItem(static_cast<int>(row - names.begin()));
        window_->Layout();
    }
    // Selects the file wherever the tree lists it; the tree's rows are
    // chosen as the keys do, the tree being taller than its room.
    void SelectFileNamed(const std::string& name) {
        auto* tree = window_->FindControl<CFileTreeUI>("TypeTree");
        for (const char* category : {"NodePhoto", "NodeAudio", "NodeVideo", "NodeOffice", "NodeZip", "NodeOther"}) {
            for (int index = 0; index < Node(category)->GetCountChild(); ++index) {
                tree->SelectItem(tree->GetItemIndex(Node(category)->GetChildNode(index)));
                const std::vector<std::string> names = Column(1);
                const auto row = std::find(names.begin(), names.end(), name);
                if (row == names.end()) continue;
                List().SelectItem(static_cast<int>(row - names.begin()));
                window_->Layout();
                return;
            }
        }
        ADD_FAILURE() << name << " is not listed";
    }
    struct BoxState {
        bool checked;
        bool partial;
        bool operator==(const BoxState&) const = default;
    };
    static BoxState StateOf(const CCheckBoxUI& box) { return {box.IsSelected(), box.IsPartial()}; }

    app::test::FakeWorkspace workspace_;
    std::unique_ptr<CMainWnd> window_;
};

TEST_F(ResultPage, FillsTheTreeByCategoryAndExtensionAndListsTheFirstNode) {
    Show(ScanFixture("fat32-deleted.img"));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{
                               "Photos (3)", "  JPEG (2)", "  PNG (1)", "Audio (1)", "  WAV (1)",
                               "Documents (11)", "  Text (11)", "Other files (2)",
                               "  BIN Files (1)", "  UNKNOW Files (1)"}));
    // The first extension of the first category is listed, its first row
    // handed to the preview. Deleted FAT names have lost their first
    // letter.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"!mg_9999.jpg", "!oliday.jpg"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"522 Bytes", "9.96 KB"}));
    EXPECT_EQ(Column(6), (std::vector<std::string>{"jpg", "jpg"}));
    EXPECT_EQ(Column(5), (std::vector<std::string>{"    ----    ", "    ----    "}));
    ASSERT_TRUE(window_->ResultPage().SelectedItem().has_value());
    EXPECT_EQ(window_->ResultPage().SelectedItem()->name, "!mg_9999.jpg");
    EXPECT_EQ(Text("SelectedFileInfo"), Message("MSG0803"));
    EXPECT_FALSE(window_->FindControl("BtnRecover")->IsEnabled());

    // Another node lists its own files.
    ClickTreeNode(Node("NodeOther")->GetChildNode(1));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"!icense"}));
    EXPECT_EQ(Column(6), (std::vector<std::string>{"file"}));
}

TEST_F(ResultPage, LeavesOutTypesNoOptionChoseWhenOtherFilesAreNotChosen) {
    window_->FindControl<toolkit::COptionUI>("OptOtherFileItem")->Selected(false);
    Show(ScanFixture("fat32-deleted.img"));
    EXPECT_FALSE(Node("NodeOther")->IsVisible());
    EXPECT_EQ(TreeTexts().size(), 7u);
}

TEST_F(ResultPage, ChecksAgreeAcrossTreeListAndSelectAll) {
    Show(ScanFixture("fat32-deleted.img"));
    CTreeNodeUI* photos = Node("NodePhoto");
    CTreeNodeUI* jpeg = photos->GetChildNode(0);
    const BoxState clear{false, false}, full{true, false}, partly{true, true};

    ClickCheck(photos);
    EXPECT_EQ(StateOf(SelectAll()), full);
    EXPECT_TRUE(List().GetModel()->IsChecked(0) && List().GetModel()->IsChecked(1));
    EXPECT_EQ(Text("SelectedFileInfo"), FormatText(Message("MSG0804"), "10.74 KB", 3));
    EXPECT_TRUE(window_->FindControl("BtnRecover")->IsEnabled());

    // Checking another category leaves the listed rows as they are.
    ClickCheck(Node("NodeAudio"));
    EXPECT_EQ(StateOf(SelectAll()), full);
    EXPECT_EQ(window_->ResultPage().Files().CheckedCount(), 4u);

    ClickRowCheck(1);
    EXPECT_EQ(StateOf(SelectAll()), partly);
    EXPECT_EQ(StateOf(*jpeg->GetCheckBox()), partly);
    EXPECT_EQ(StateOf(*photos->GetCheckBox()), partly);
    EXPECT_EQ(window_->ResultPage().Files().CheckedCount(), 3u);

    ClickRowCheck(0);
    EXPECT_EQ(StateOf(SelectAll()), clear);
    EXPECT_EQ(StateOf(*jpeg->GetCheckBox()), clear);
    EXPECT_EQ(StateOf(*photos->GetCheckBox()), partly);  // the PNG stays checked

    ClickAt(Centre(&SelectAll()));
    EXPECT_EQ(StateOf(SelectAll()), full);
    EXPECT_EQ(StateOf(*photos->GetCheckBox()), full);
    EXPECT_EQ(window_->ResultPage().Files().CheckedCount(), 4u);

    ClickCheck(photos);
    ClickCheck(Node("NodeAudio"));
    EXPECT_EQ(StateOf(SelectAll()), clear);
    EXPECT_FALSE(List().GetModel()->IsChecked(0));
    EXPECT_EQ(Text("SelectedFileInfo"), Message("MSG0803"));
    EXPECT_FALSE(window_->FindControl("BtnRecover")->IsEnabled());
}

// A found item as the list shows it; a folder has no size.
app::FoundItem Found(const char* name, std::uint64_t size, bool folder = false) {
    return {.name = name, .path = "Fake\\", .size = size, .isDirectory = folder};
}

TEST_F(ResultPage, SortsByAColumnInItsDirections) {
    Show({Found("b.txt", 12345), Found("A.txt", 1), Found("folder.txt", 0, true), Found("c.txt", 123)});
    const struct {
        const char* column;
        std::vector<std::string> names;
    } clicks[] = {
        // Sizes start with the largest; a folder has no size and comes
        // first upwards, last downwards.
        {"Size", {"b.txt", "c.txt", "A.txt", "folder.txt"}},
        {"Size", {"folder.txt", "A.txt", "c.txt", "b.txt"}},
        // Names start upwards, without regard to case.
        {"FileName", {"A.txt", "b.txt", "c.txt", "folder.txt"}},
        {"FileName", {"folder.txt", "c.txt", "b.txt", "A.txt"}},
        // A column keeps its direction while another sorts.
        {"Size", {"b.txt", "c.txt", "A.txt", "folder.txt"}},
        {"FileName", {"A.txt", "b.txt", "c.txt", "folder.txt"}},
    };
    for (const auto& click : clicks) {
        ASSERT_TRUE(window_->ClickControl(click.column));
        EXPECT_EQ(Column(1), click.names) << click.column;
    }
}

TEST_F(ResultPage, AFolderRowShowsItsWordInThePreview) {
    Show({Found("a.txt", 1), Found("folder.txt", 0, true)});
    auto* preview = window_->FindControl<toolkit::CRichEditUI>("PreviewEdit");
    PreviewWatcher watcher(false);
    List().SelectItem(1);
    // A folder has nothing to read: no progress window.
    EXPECT_EQ(watcher.windows, 0);
    EXPECT_EQ(preview->GetText(), Message("MSG0904"));
    EXPECT_EQ(preview->GetParagraphAlignment(0), toolkit::CRichEditUI::Alignment::Center);
    List().SelectItem(0);
    EXPECT_EQ(preview->GetText(), "");
    EXPECT_EQ(window_->ResultPage().SelectedItem()->name, "a.txt");
}

TEST_F(ResultPage, ShowsTheSelectedFileInThePaneByItsKind) {
    PreviewWatcher watcher(false);
    Show(ScanFixture("fat32-deleted.img"));
    // The first row, a 64 x 48 photo, was previewed as the page filled.
    EXPECT_EQ(watcher.windows, 1);
    ASSERT_EQ(Pane().GetPictureCount(), 1);
    EXPECT_EQ(Pane().GetPictureSize(0), (toolkit::Size{64, 48}));

    // Wider than the pane: shrunk to its room, keeping its 4:3 shape.
    const toolkit::Size room = Pane().PictureRoom();
    ASSERT_LT(room.cx, 160);
    SelectFile(Node("NodePhoto")->GetChildNode(0), "!oliday.jpg");
    ASSERT_EQ(Pane().GetPictureCount(), 1);
    EXPECT_EQ(Pane().GetPictureSize(0), (toolkit::Size{room.cx, room.cx * 120 / 160}));
    EXPECT_EQ(Pane().GetParagraphAlignment(0), toolkit::CRichEditUI::Alignment::Center);

    // Text and other bytes: their characters, left-aligned, nothing else.
    SelectFile(Node("NodeOffice")->GetChildNode(0), "!otes.txt");
    EXPECT_EQ(Pane().GetPictureCount(), 0);
    EXPECT_EQ(Pane().GetParagraphText(0), kFirstTextLine);
    SelectFile(Node("NodeOther")->GetChildNode(0), "!ata.bin");
    EXPECT_GT(Pane().GetParagraphCount(), 1);
    for (int index = 0; index < Pane().GetParagraphCount(); ++index)
        ASSERT_EQ(Pane().GetParagraphAlignment(index), toolkit::CRichEditUI::Alignment::Left) << index;
    EXPECT_EQ(watcher.windows, 4);
}

// A copy of the FAT example whose photos were damaged where they lie: the
// small one's Huffman tables name a table no JPEG has, the holiday photo
// claims 30,000 x 30,000 pixels. Their segments, which the scan checks,
// stay whole.
std::string DamagedPhotos(const korvane::test::TemporaryFolder& folder) {
    // Start of frame: marker, length, precision, height, width.
    const auto frame = [](std::vector<std::uint8_t>& image, std::vector<std::uint8_t> header) {
        const auto at = std::search(image.begin(), image.end(), header.begin(), header.end());
        EXPECT_NE(at, image.end());
        return at;
    };
    return korvane::test::EditedFixture(folder, "fat32-deleted.img", [&](std::vector<std::uint8_t>& image) {
        const auto small = frame(image, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 48, 0x00, 64});
        int tables = 0;
        for (auto at = small; at < small + 200; ++at) {
            if (at[0] != 0xFF || at[1] != 0xC4) continue;
            // After the marker and the length: class and number (0 to 3).
            at[4] = 0x0F;
            ++tables;
        }
        EXPECT_GT(tables, 0);
        const auto holiday = frame(image, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 120, 0x00, 160});
        const std::uint8_t huge[] = {0x75, 0x30, 0x75, 0x30};
        std::copy(std::begin(huge), std::end(huge), holiday + 5);
    });
}

TEST_F(ResultPage, ADamagedOrOversizedPictureSaysItCannotBeShown) {
    korvane::test::TemporaryFolder folder;
    Show(ScanImageFile(DamagedPhotos(folder)));
    for (const char* name : {"!mg_9999.jpg", "!oliday.jpg"}) {
        SelectFile(Node("NodePhoto")->GetChildNode(0), name);
        EXPECT_EQ(Pane().GetPictureCount(), 0) << name;
        EXPECT_EQ(Pane().GetText(), Message("MSG0905")) << name;
        EXPECT_EQ(Pane().GetParagraphAlignment(0), toolkit::CRichEditUI::Alignment::Center) << name;
    }
    // The sound picture beside them still shows.
    SelectFile(Node("NodePhoto")->GetChildNode(1), "!ot.png");
    EXPECT_EQ(Pane().GetPictureCount(), 1);
}

// A progress window that presses Cancel at its first report, while the
// reading is under way.
class CancelledPreview : public CPreviewProcessWnd {
public:
    using CPreviewProcessWnd::CPreviewProcessWnd;
    std::string picture;

protected:
    toolkit::LResult HandleMessage(toolkit::MessageId message, toolkit::WParam wParam, toolkit::LParam lParam,
                                   bool& handled) override {
        const toolkit::LResult result = CPreviewProcessWnd::HandleMessage(message, wParam, lParam, handled);
        if (message == kProgressMessage && !pressed_) {
            pressed_ = true;
            Layout();
            if (!picture.empty()) {
                EXPECT_TRUE(RenderToPng(picture));
            }
            EXPECT_TRUE(ClickControl("cancelbtn"));
        }
        return result;
    }

private:
    bool pressed_ = false;
};

TEST_F(ResultPage, CancellingThePreviewEndsItsWindowWithTwoAndShowsNothing) {
    Show(ScanFixture("fat32-deleted.img"));
    SelectFile(Node("NodePhoto")->GetChildNode(0), "!oliday.jpg");
    app::ResultView view(workspace_.catalogue);
    app::PreviewSession session(view);
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/results";
    fs::create_directories(folder);
    for (const int answer : {toolkit::IDCANCEL, toolkit::IDOK}) {
        test::MessageBoxAnswers answers(answer);
        CancelledPreview progress(session, *window_->ResultPage().SelectedItem());
        if (answer == toolkit::IDCANCEL) progress.picture = folder + "/preview-progress.png";
        ASSERT_TRUE(progress.Create(window_.get(), CPreviewProcessWnd::kWidth, CPreviewProcessWnd::kHeight));
        const int result = progress.ShowModal();
        EXPECT_EQ(answers.messages, (std::vector<std::string>{Message("MSG0903")}));
        if (answer == toolkit::IDCANCEL) {
            // Not stopped: the picture is there to show.
            EXPECT_EQ(result, toolkit::IDOK);
            EXPECT_EQ(progress.Outcome().shown.kind, app::PreviewShown::Kind::kPicture);
        } else {
            EXPECT_EQ(result, toolkit::IDCANCEL);
            EXPECT_TRUE(progress.Outcome().cancelled);
            EXPECT_EQ(progress.Outcome().shown.kind, app::PreviewShown::Kind::kNothing);
        }
        session.Discard();
    }
}

// A player that says it plays at once and then waits to be ended, keeping
// its command line (a shell's) for the test to read.
std::string FakePlayer(const korvane::test::TemporaryFolder& folder) {
    const std::string path = folder.Join("player");
    const std::string script = "#!/bin/sh\necho 'playing 0%'\nwhile :; do sleep 1; done\n";
    korvane::test::WriteWholeFile(path, std::vector<std::uint8_t>(script.begin(), script.end()));
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST_F(ResultPage, ASecondPreviewEndsThePlayerOfTheFirst) {
    korvane::test::TemporaryFolder folder;
    window_->ResultPage().Preview().UsePlayer(std::make_unique<app::MediaPlayer>(FakePlayer(folder)));
    Show(ScanFixture("fat32-deleted.img"));
    SelectFile(Node("NodeAudio")->GetChildNode(0), "voice-memo.wav");
    const pid_t player = window_->ResultPage().Preview().Player().ProcessId();
    ASSERT_GT(player, 0);
    EXPECT_EQ(::kill(player, 0), 0);
    // Sound plays in the player's window: the pane stays empty.
    EXPECT_EQ(Pane().GetText(), "");

    SelectFile(Node("NodeOffice")->GetChildNode(0), "!otes.txt");
    EXPECT_FALSE(window_->ResultPage().Preview().Player().Playing());
    // Ended and reaped: the process is gone.
    EXPECT_EQ(::kill(player, 0), -1);
    EXPECT_EQ(Pane().GetParagraphText(0), kFirstTextLine);
}

// Without a screen whose windows a player can draw into (here: offscreen),
// the video plays in a window of its own at the pane's place.
TEST_F(ResultPage, AVideoPlaysAtThePanesPlace) {
    korvane::test::TemporaryFolder folder;
    window_->ResultPage().Preview().UsePlayer(std::make_unique<app::MediaPlayer>(FakePlayer(folder)));
    Show(ScanSource(workspace_.AddImage("carving.img"), app::ScanMode::kDeep));
    SelectFileNamed("2073.avi");
    ASSERT_TRUE(window_->ResultPage().Preview().Player().Playing());
    const toolkit::Rect pane = Pane().GetPos();
    const toolkit::Point corner = window_->ClientToScreen({pane.left, pane.top});
    const pid_t player = window_->ResultPage().Preview().Player().ProcessId();
    // The command line shows once the new process has taken its program.
    std::string arguments;
    for (int attempt = 0; attempt < 500 && arguments.find("--geometry") == std::string::npos; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<std::uint8_t> bytes =
            korvane::test::ReadWholeFile("/proc/" + std::to_string(player) + "/cmdline");
        arguments.assign(bytes.begin(), bytes.end());
    }
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    EXPECT_NE(arguments.find(FormatText("--geometry=%dx%d+%d+%d", pane.Width(), pane.Height(), corner.x, corner.y)),
              std::string::npos)
        << arguments;
    EXPECT_EQ(Pane().GetText(), "");
    // Going back to the sources ends it: it would stand over that page.
    window_->FindControl<toolkit::COptionUI>("TabScan")->Selected(true);
    EXPECT_FALSE(window_->ResultPage().Preview().Player().Playing());
}

TEST_F(ResultPage, ActivatingARowRecoversThatOneFile) {
    Show(ScanFixture("fat32-deleted.img"));
    SelectFile(Node("NodeOffice")->GetChildNode(0), "!otes.txt");
    korvane::test::TemporaryFolder destination;
    window_->ResultPage().UseFolderDialog(
        std::make_unique<ScriptedFolders>(std::deque<std::optional<std::string>>{destination.Path()}));
    RecoveryWatcher watcher(false, "");
    const toolkit::Rect cell = List().CellRect(List().GetCurSel(), 1);
    window_->SimulateDoubleClick({(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    ASSERT_TRUE(watcher.outcome.seen);
    EXPECT_EQ(watcher.outcome.rows,
              (std::vector<std::pair<std::string, std::string>>{{destination.Join("document/!otes.txt"), Message("MSG1104")}}));
    // Nothing was checked: the recovery took the activated row alone.
    EXPECT_EQ(window_->ResultPage().Files().CheckedCount(), 0u);
    const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(destination.Join("document/!otes.txt"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 54), std::string(kFirstTextLine) + "\n");
}

// The pane with each kind of preview, into build/renders/results to look
// at: a photo, a document's text, an archive's listing (carved from the
// carving example) and the dump of other bytes.
TEST_F(ResultPage, DrawsThePreviewOfEachKind) {
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/results";
    fs::create_directories(folder);
    Show(ScanSource(workspace_.AddImage("carving.img"), app::ScanMode::kDeep));
    const struct {
        const char* name;
        const char* picture;
        bool text;
    } previews[] = {
        {"2100.jpg", "preview-photo", false},
        {"3363.docx", "preview-document", true},
        {"3431.zip", "preview-archive", true},
        {"3612.db", "preview-dump", true},
    };
    for (const auto& preview : previews) {
        SelectFileNamed(preview.name);
        EXPECT_EQ(Pane().GetPictureCount(), preview.text ? 0 : 1) << preview.name;
        if (preview.text) {
            EXPECT_GT(Pane().GetParagraphCount(), 0) << preview.name;
            // Converted, not the dump of the zip's bytes.
            if (std::string(preview.name) != "3612.db") {
                EXPECT_NE(Pane().GetParagraphText(0).substr(0, 2), "PK") << preview.name;
            }
            EXPECT_EQ(Pane().GetParagraphAlignment(0), toolkit::CRichEditUI::Alignment::Left) << preview.name;
        }
        EXPECT_TRUE(window_->RenderToPng(folder + "/" + preview.picture + ".png"));
    }
}

// The MD5 of every intact file of an image's answer key.
std::multiset<std::string> IntactFiles(const std::string& image) {
    std::multiset<std::string> files;
    for (const auto& row : korvane::test::ReadKeyRows(image, 4))
        if (row[3] == "intact") files.insert(row[2]);
    return files;
}

TEST_F(ResultPage, RecoversTheCheckedFilesByteForByte) {
    Show(ScanFixture("fat32-deleted.img"));
    for (const char* category : {"NodePhoto", "NodeAudio", "NodeOffice", "NodeOther"})
        ClickCheck(Node(category));
    korvane::test::TemporaryFolder destination;
    window_->ResultPage().UseFolderDialog(
        std::make_unique<ScriptedFolders>(std::deque<std::optional<std::string>>{destination.Path() + "/"}));
    RecoveryWatcher watcher(false, "");
    ASSERT_TRUE(window_->ClickControl("BtnRecover"));
    ASSERT_TRUE(watcher.outcome.seen);
    EXPECT_EQ(watcher.outcome.recovered, FormatText(Message("MSG1102"), 17, 17, 17, 0, 0));
    // Its photos check out whole and say so; nothing in a text is checked.
    const auto row = [&watcher, &destination](const char* name) {
        return std::ranges::find(watcher.outcome.rows, destination.Join(name),
                                 &std::pair<std::string, std::string>::first);
    };
    ASSERT_NE(row("photo/!oliday.jpg"), watcher.outcome.rows.end());
    EXPECT_EQ(row("photo/!oliday.jpg")->second, Message("MSG1107"));
    ASSERT_NE(row("document/!otes.txt"), watcher.outcome.rows.end());
    EXPECT_EQ(row("document/!otes.txt")->second, Message("MSG1104"));

    // Deleted FAT names have lost their first letter: the files are told
    // by their bytes.
    std::multiset<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(destination.Path()))
        if (entry.is_regular_file()) written.insert(korvane::test::FileMd5(entry.path().string()));
    EXPECT_EQ(written.size(), 17u);
    for (const std::string& md5 : IntactFiles("fat32-deleted")) {
        const auto found = written.find(md5);
        ASSERT_NE(found, written.end()) << md5;
        written.erase(found);
    }
    EXPECT_TRUE(fs::exists(destination.Join("photo/!oliday.jpg")));
    EXPECT_TRUE(fs::exists(destination.Join("others/!icense")));
}

TEST_F(ResultPage, ACancelledFolderQuestionRecoversNothing) {
    Show(ScanFake({.files = {{"a.jpg", "1"}}}));
    ClickCheck(Node("NodePhoto"));
    window_->ResultPage().UseFolderDialog(
        std::make_unique<ScriptedFolders>(std::deque<std::optional<std::string>>{std::nullopt}));
    RecoveryWatcher watcher(false, "");
    ASSERT_TRUE(window_->ClickControl("BtnRecover"));
    EXPECT_FALSE(watcher.outcome.seen);
}

TEST_F(ResultPage, NumbersTakenNamesListsFailuresFirstAndGoesOnAfterCancel) {
    // The copy waits for the test before its first file, so that it
    // cannot end before Stop is pressed.
    std::binary_semaphore go(0);
    Show(ScanFake({.files = {{"a.jpg", "first"},
                             {"a.jpg", "second"},
                             {"b.jpg", "bad", platform::kErrorReadFault},
                             {"c.jpg", "third"},
                             {"d.jpg", "damaged", platform::kSuccess, 3},
                             // A PNG signature and then no chunks: the check finds it cut.
                             {"e.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut"}},
                   .beforeCopy = [&go, first = true]() mutable {
                       if (first) go.acquire();
                       first = false;
                   }}));
    ClickCheck(Node("NodePhoto"));
    korvane::test::TemporaryFolder destination;
    window_->ResultPage().UseFolderDialog(
        std::make_unique<ScriptedFolders>(std::deque<std::optional<std::string>>{destination.Path()}));
    // Stop is pressed at once and the question answered with Cancel.
    test::MessageBoxAnswers answers(toolkit::IDCANCEL);
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/results";
    fs::create_directories(folder);
    RecoveryWatcher watcher(true, folder + "/recovery-failed-and-damaged.png", [&go] { go.release(); });
    ASSERT_TRUE(window_->ClickControl("BtnRecover"));

    EXPECT_EQ(answers.messages, (std::vector<std::string>{Message("MSG1103")}));
    ASSERT_TRUE(watcher.outcome.seen);
    // A damaged copy counts and shows apart from both successes and failures.
    EXPECT_EQ(watcher.outcome.recovered, FormatText(Message("MSG1102"), 6, 6, 3, 2, 1));
    ASSERT_EQ(watcher.outcome.rows.size(), 6u);
    EXPECT_EQ(watcher.outcome.rows[0], std::make_pair(destination.Join("photo/e.png"), Message("MSG1106")));
    EXPECT_EQ(watcher.outcome.rows[1],
              std::make_pair(destination.Join("photo/d.jpg"),
                             FormatText(Message("MSG1105"), std::uint64_t{3})));
    EXPECT_EQ(watcher.outcome.rows[2],
              std::make_pair(destination.Join("photo/b.jpg"), platform::StatusText(platform::kErrorReadFault)));
    EXPECT_EQ(watcher.outcome.red, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(watcher.outcome.amber, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(watcher.outcome.rows[3].second, Message("MSG1104"));
    const auto contents = [&destination](const char* name) {
        const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(destination.Join(name));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(contents("photo/a.jpg"), "first");
    EXPECT_EQ(contents("photo/a(1).jpg"), "second");
    EXPECT_EQ(contents("photo/c.jpg"), "third");
    EXPECT_EQ(contents("photo/d.jpg"), "damaged");
    EXPECT_FALSE(fs::exists(destination.Join("photo/b.jpg")));
}

// The mode the preview window uses: one file, whatever is checked.
TEST_F(ResultPage, TheSingleItemModeRecoversTheOneFile) {
    const std::vector<app::FoundItem> found = ScanFake({.files = {{"a.jpg", "first"}, {"b.txt", "second"}}});
    ASSERT_EQ(found.size(), 2u);
    korvane::test::TemporaryFolder destination;
    app::ResultView view(workspace_.catalogue);
    CRecoverProcessWnd recovery(view, destination.Path(), found[1]);
    ASSERT_TRUE(recovery.Create(window_.get(), CRecoverProcessWnd::kWidth, CRecoverProcessWnd::kSingleItemHeight));
    RecoveryWatcher watcher(false, "");
    EXPECT_EQ(recovery.ShowModal(), toolkit::IDOK);
    EXPECT_EQ(watcher.outcome.recovered, FormatText(Message("MSG1102"), 1, 1, 1, 0, 0));
    EXPECT_EQ(watcher.outcome.rows,
              (std::vector<std::pair<std::string, std::string>>{{destination.Join("document/b.txt"), Message("MSG1104")}}));
    EXPECT_FALSE(fs::exists(destination.Join("photo/a.jpg")));
}

// The result page with a filled tree and list, and the recovery window
// with its details open, into build/renders/results to look at.
TEST_F(ResultPage, DrawsItselfAndTheRecoveryWindowInBothLanguages) {
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/results";
    fs::create_directories(folder);
    for (const char* language : {"English", "Deutsch"}) {
        test::ScopedLanguage scoped(language);
        window_->SendMessage(WM_LANGUAGE_CHANGED);
        Show(ScanFixture("fat32-deleted.img"));
        ClickCheck(Node("NodePhoto"));
        ClickRowCheck(1);
        ClickTreeNode(Node("NodeOffice")->GetChildNode(0));
        ClickCheck(Node("NodeOffice"));
        EXPECT_TRUE(window_->RenderToPng(folder + "/result-page-" + language + ".png"));
        EXPECT_EQ(Node("NodePhoto")->GetItemText(), Message("MSG0807") + " (3)") << language;

        korvane::test::TemporaryFolder destination;
        window_->ResultPage().UseFolderDialog(
            std::make_unique<ScriptedFolders>(std::deque<std::optional<std::string>>{destination.Path()}));
        RecoveryWatcher watcher(false, folder + "/recovery-" + language + ".png");
        ASSERT_TRUE(window_->ClickControl("BtnRecover"));
        EXPECT_EQ(watcher.outcome.recovered, FormatText(Message("MSG1102"), 13, 13, 13, 0, 0)) << language;
    }
}

}  // namespace
}  // namespace korvane::ui
