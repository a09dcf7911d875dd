/*
 * Tests the media page that lists disks, partitions and image files as rows of a disk list, each
 * source row tied by its tag to an area in a source catalogue. MediaPageFixture puts the page in a
 * test window over fake disk discovery, fake media queries and scripted file dialogs, keeping
 * plain pointers to those fakes after their ownership passes to the page, so a test can change the
 * machine and then refresh. Its Route passes list selections and the recovery button's clicks to
 * the page as the main window does. Tests check row texts, detail labels, per-mode preselection,
 * device-change timers, removal, folding and image creation with its messages.
 */
#include "ui/windows/media_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "language_test_support.h"
#include "media_test_window.h"
#include "support/fake_disk_tree.h"
#include "support/fake_media_queries.h"
#include "support/fixtures.h"
#include "ui/languages/language_manager.h"
#include "ui/popups/language_texts.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/windows/device_messages.h"

namespace korvane::ui {
namespace {

using korvane::test::FakeDiscovery;
using korvane::test::FakeMediaQueries;
using test::MediaTestWindow;
using test::MessageBoxAnswers;
using test::ScriptedFileDialogs;
using toolkit::CControlUI;

// One GiB in bytes; divided by 512 it gives sectors, e.g. 20 * kGiB / 512 = 41943040 sectors for a
// 20 GB partition.
constexpr std::uint64_t kGiB = 1ull << 30;

// Reads the key from the Messages section that LanguageManager gives at the time of the call.
const std::string& Message(const char* key) {
    return LanguageManager::Instance().GetSection("Messages")[key];
}

// The control inside a cell of a row of the disk list.
CControlUI* CellControl(CControlUI* row, int column) {
    auto* cells = toolkit::As<toolkit::CContainerUI>(row);
    auto* cell = toolkit::As<toolkit::CContainerUI>(cells->GetItemAt(column));
    // A missing or empty cell gives nullptr, which CellText turns into an empty string.
    return cell != nullptr && cell->GetCount() > 0 ? cell->GetItemAt(0) : nullptr;
}

std::string CellText(CControlUI* row, int column) {
    CControlUI* control = CellControl(row, column);
    return control != nullptr ? control->GetText() : std::string();
}

// The bar and the size text under it, of a partition row's third column.
std::pair<int, std::string> Usage(CControlUI* row) {
    // The third column's cell holds a container with the usage bar first and the size text second;
    // e.g. 12 GiB used of 20 gives (60, "20.00 GB").
    auto* cell = toolkit::As<toolkit::CContainerUI>(CellControl(row, 2));
    return {toolkit::As<toolkit::CProgressUI>(cell->GetItemAt(0))->GetValue(),
            cell->GetItemAt(1)->GetText()};
}

// The media page in a window, over disks the test describes: disk 0 fixed
// with two partitions, disk 1 removable with one.
struct MediaPageFixture {
    korvane::test::TemporaryFolder folder;
    results::CScanLog scanLog{folder.Join("ScanLog")};
    app::SourceCatalogue catalogue{scanLog};
    // Plain pointers to the fakes, taken before their ownership moves into the page; they stay
    // usable as long as page holds them.
    FakeDiscovery* discovery = nullptr;
    FakeMediaQueries* queries = nullptr;
    ScriptedFileDialogs* dialogs = nullptr;
    MediaTestWindow window;
    // Declared last, so it is destroyed first, before the window and the catalogue it refers to.
    std::unique_ptr<CMediaPage> page;

    MediaPageFixture() {
        auto ownedDiscovery = std::make_unique<FakeDiscovery>();
        auto ownedQueries = std::make_unique<FakeMediaQueries>(*ownedDiscovery);
        auto ownedDialogs = std::make_unique<ScriptedFileDialogs>();
        // The pointers are read before the moves below empty the unique_ptrs.
        discovery = ownedDiscovery.get();
        queries = ownedQueries.get();
        dialogs = ownedDialogs.get();

        // Disk 0: NTFS "System" from sector 2048 for 20 GiB with 12 GiB used, then an unlabelled
        // FAT32 right after it for 40 GiB with 10 GiB used.
        AddVolume(0, 1, 2048, 20 * kGiB / 512, "NTFS", "System", 12 * kGiB);
        AddVolume(0, 2, 2048 + 20 * kGiB / 512, 40 * kGiB / 512, "FAT32", "", 10 * kGiB);
        // The disk size covers the 2048 leading sectors plus both partitions: 2048 + 60 GiB / 512
        // sectors.
        discovery->AddDisk(0, 2048 + 60 * kGiB / 512);
        AddVolume(1, 1, 2048, 8 * kGiB / 512, "exFAT", "CAMERA", 2 * kGiB);
        discovery->AddDisk(1, 2048 + 8 * kGiB / 512);
        // Only disk 1 is removable, so its node reads "Removable disk 2".
        queries->removableDisks = {1};
        // The default destination, with neither flag set, ext4 and 500 GiB; each destination case
        // changes one field of it.
        queries->destination = {false, false, "ext4", 500 * kGiB};

        EXPECT_TRUE(window.CreateAndLayOut(900, 600));
        // Applies the MainWnd captions, as the main window does, before the page fills its
        // controls.
        ApplyLanguageSection(window.GetPaintManager(), "MainWnd");
        // Set before the page exists; Route drops notifications while page is still null.
        window.onNotify = [this](toolkit::TNotifyUI& msg) { Route(msg); };
        page = std::make_unique<CMediaPage>(
            window, catalogue,
            std::make_unique<app::MediaListing>(std::move(ownedDiscovery), std::move(ownedQueries)),
            std::move(ownedDialogs));
        // The first listing runs here, so every test starts with five rows: two disk nodes and
        // three partition rows.
        page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
        window.Layout();
    }

    // As the main window passes them on.
    void Route(toolkit::TNotifyUI& msg) {
        // Notifications raised while the page is still being built, or without a sender, are
        // ignored.
        if (page == nullptr || msg.pSender == nullptr) return;
        const std::string& name = msg.pSender->GetName();
        // A list selection makes the page refill its detail labels, which is why Select changes
        // Label1 to Label6 in these tests.
        if (msg.sType == "itemselect" && name == "DiskList") page->ShowRowInformation();
        // The recovery button's click reaches FilterAndPreselect as on the main window; the page
        // clicks that button itself when it offers a new image for a scan.
        if (msg.sType == "click" && name == "BtnDeepRecovery")
            page->FilterAndPreselect(PageMode::kRecovery);
    }

    void AddVolume(std::uint32_t disk, std::uint32_t partition, std::uint64_t first,
                   std::uint64_t count, const std::string& fileSystem, const std::string& label,
                   std::uint64_t usedBytes) {
        platform::VolumeEntry& volume =
            discovery->AddVolume(disk, partition, first, count, fileSystem);
        volume.identity.label = label;
        // Total space is count * 512 bytes; free and available are both total minus used, e.g. 20
        // GiB - 12 GiB = 8 GiB for the System partition.
        volume.mountedSpace = platform::FileSystemSpace{count * 512, count * 512 - usedBytes,
                                                        count * 512 - usedBytes};
    }

    CDiskListUI& List() { return *window.FindControl<CDiskListUI>("DiskList"); }
    CControlUI* Row(int index) { return List().GetItemAt(index); }
    std::string Text(const char* name) { return window.FindControl(name)->GetText(); }
    bool Enabled(const char* name) { return window.FindControl(name)->IsEnabled(); }
    // A refused selection stops the test at this point.
    void Select(int index) { ASSERT_TRUE(List().SelectItem(index)) << index; }
    // The row's column-0 texts, in list order.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int index = 0; index < List().GetCount(); ++index)
            names.push_back(CellText(Row(index), 0));
        return names;
    }
    // Fills the file with 0x5A bytes so its size is exactly bytes; e.g. 3 * 1024 * 1024 / 2 =
    // 1572864 bytes shows as 1.50 MB.
    std::string MakeImage(const std::string& name, std::size_t bytes) {
        const std::string path = folder.Join(name);
        korvane::test::WriteWholeFile(path, std::vector<std::uint8_t>(bytes, 0x5A));
        return path;
    }
};

TEST(MediaPage, ListsEachDiskWithItsPartitionsAndTheirSources) {
    MediaPageFixture fixture;
    // Partitions are numbered across all disks in list order, so disk 1's partition is "3:\"; the
    // unlabelled FAT32 keeps the space after its number.
    EXPECT_EQ(fixture.Names(), (std::vector<std::string>{"Disk 1", "1:\\ System", "2:\\ ",
                                                         "Removable disk 2", "3:\\ CAMERA"}));
    const struct {
        int row;
        const char* fileSystem;
        int usedPercent;
        const char* size;
        std::uint32_t disk;
        std::uint64_t firstSector;
    } rows[] = {
        {1, "NTFS", 60, "20.00 GB", 0, 2048},
        {2, "FAT32", 25, "40.00 GB", 0, 2048 + 20 * kGiB / 512},
        {4, "exFAT", 25, "8.00 GB", 1, 2048},
    };
    // Used percentages follow from the fixture: 12 of 20 = 60, 10 of 40 = 25, 2 of 8 = 25.
    for (const auto& row : rows) {
        CControlUI* control = fixture.Row(row.row);
        EXPECT_EQ(CellText(control, 1), row.fileSystem) << row.row;
        EXPECT_EQ(Usage(control), std::make_pair(row.usedPercent, std::string(row.size)))
            << row.row;
        // The row leads to its source, which names the partition's sectors.
        const app::SourceArea& area = fixture.catalogue.Area(control->GetTag());
        EXPECT_EQ(area.kind, app::SourceArea::Kind::kDisk) << row.row;
        EXPECT_EQ(area.diskNumber, row.disk) << row.row;
        EXPECT_EQ(area.firstSector, row.firstSector) << row.row;
    }
    // Three sources, one per partition row; disk nodes add none.
    EXPECT_EQ(fixture.catalogue.Count(), 3u);
    // Hidden while the queries report that every disk can be read, their default here.
    EXPECT_FALSE(fixture.window.FindControl("LblDiskAccess")->IsVisible());
    // Only arrivals take the selection; the first listing leaves it to the
    // mode buttons.
    EXPECT_EQ(fixture.List().GetCurSel(), -1);
}

TEST(MediaPage, SaysWhyDisksAreMissingWhenTheyMayBe) {
    MediaPageFixture fixture;
    fixture.queries->mayReadEveryDisk = false;
    // The page is refreshed after the change so that the new query answer is read.
    fixture.page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
    CControlUI* line = fixture.window.FindControl("LblDiskAccess");
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetText(), Message("MSG0215"));
    EXPECT_NE(line->GetText().find("pkexec"), std::string::npos);
}

TEST(MediaPage, APartitionRowShowsItsDetailsAndADiskNodeShowsNone) {
    MediaPageFixture fixture;
    // Row 0 is disk 0's node: Label1 stays empty, TabFileType stays disabled and no source is
    // selected.
    fixture.Select(0);
    EXPECT_EQ(fixture.Text("Label1"), "");
    EXPECT_FALSE(fixture.Enabled("TabFileType"));
    EXPECT_FALSE(fixture.page->SourceSelected());
    EXPECT_EQ(fixture.page->SelectedSource(), std::nullopt);

    const struct {
        int row;
        std::vector<std::string> labels;
    } cases[] = {
        {1,
         {"Partition: 1", "Label: System", "File system: NTFS", "Total size: 20.00 GB",
          "Used: 12.00 GB", "Free: 8.00 GB"}},
        {2,
         {"Partition: 2", "Label:", "File system: FAT32", "Total size: 40.00 GB", "Used: 10.00 GB",
          "Free: 30.00 GB"}},
    };
    for (const auto& c : cases) {
        // Each label's tooltip repeats its text, and the selected source is this row's tag.
        fixture.Select(c.row);
        const char* names[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
        for (std::size_t index = 0; index < 6; ++index) {
            EXPECT_EQ(fixture.Text(names[index]), c.labels[index]) << c.row;
            EXPECT_EQ(fixture.window.FindControl(names[index])->GetToolTip(), c.labels[index])
                << c.row;
        }
        EXPECT_EQ(fixture.page->SelectedSource(), fixture.Row(c.row)->GetTag());
    }
    EXPECT_TRUE(fixture.Enabled("TabFileType"));
    EXPECT_TRUE(fixture.Enabled("BtnAdvanceScan"));
    EXPECT_TRUE(fixture.page->SourceSelected());

    // Back on a disk node: the details stay those of the partition.
    fixture.Select(3);
    EXPECT_EQ(fixture.Text("Label1"), "Partition: 2");
    // Row 3 is a disk node, so no source is selected, although the labels still show partition 2.
    EXPECT_EQ(fixture.page->SelectedSource(), std::nullopt);
}

TEST(MediaPage, AnImageRowShowsItsFileNameSizeAndPath) {
    MediaPageFixture fixture;
    const std::string path = fixture.MakeImage("card.img", 3 * 1024 * 1024 / 2);
    fixture.page->AddImage(path);
    // A path with no file behind it still gets a row, sized "0 Bytes".
    fixture.page->AddImage(fixture.folder.Join("gone.img"));

    // Five disk rows, the "Image File" node at 5 and one row per image: 5 + 1 + 2 = 8.
    ASSERT_EQ(fixture.List().GetCount(), 8);
    EXPECT_EQ(CellText(fixture.Row(5), 0), "Image File");
    EXPECT_EQ(fixture.Row(5)->GetUserData(), "ImageFile");
    EXPECT_EQ(CellText(fixture.Row(6), 0), "card.img");
    EXPECT_EQ(CellText(fixture.Row(6), 2), "1.50 MB");
    EXPECT_EQ(CellText(fixture.Row(7), 0), "gone.img");
    EXPECT_EQ(CellText(fixture.Row(7), 2), "0 Bytes");

    fixture.Select(3);  // the details of another row first, to see them go
    // Row 4 is a partition whose details fill all six labels, which the image row must then clear.
    fixture.Select(4);
    fixture.Select(6);
    EXPECT_EQ(fixture.Text("Label1"), "Image file: " + path);
    EXPECT_EQ(fixture.Text("Label2"), "Image size: 1.50 MB");
    // An image row writes only two labels and empties the other four.
    for (const char* name : {"Label3", "Label4", "Label5", "Label6"})
        EXPECT_EQ(fixture.Text(name), "") << name;
    const std::size_t source = *fixture.page->SelectedSource();
    EXPECT_EQ(fixture.catalogue.Area(source).kind, app::SourceArea::Kind::kImage);
    EXPECT_EQ(fixture.catalogue.Area(source).imagePath, path);
}

TEST(MediaPage, AWholeDiskImageIsANodeWithItselfItsPartitionsAndFreeStretchesAsRows) {
    MediaPageFixture fixture;
    const std::string path = korvane::test::FixturePath("mbr-disk.img");
    fixture.page->AddImage(path);

    // 5 disk rows + the image's node at 5 + six rows from 6 to 11 = 12.
    ASSERT_EQ(fixture.List().GetCount(), 12);
    EXPECT_EQ(CellText(fixture.Row(5), 0), "mbr-disk.img");
    EXPECT_EQ(CellText(fixture.Row(5), 2), "40.00 MB");
    // Rows in order: the whole image, its partitions and the free stretches between them, each
    // with file system and size.
    const std::vector<std::vector<std::string>> rows = {
        {"mbr-disk.img", "", "40.00 MB"}, {"p1", "FAT16", "16.00 MB"}, {"p2", "ext", "4.00 MB"},
        {"free1", "", "5.00 MB"},         {"p5", "NTFS", "8.00 MB"},   {"free2", "", "6.00 MB"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CControlUI* row = fixture.Row(6 + static_cast<int>(i));
        EXPECT_EQ((std::vector<std::string>{CellText(row, 0), CellText(row, 1), CellText(row, 2)}),
                  rows[i]);
    }

    // The first row is the whole image; a partition row is a source of its
    // own: the stretch of the image.
    fixture.Select(10);
    // Row 10 is p5, the 8 MB NTFS partition; its label adds "@5" to the path.
    EXPECT_EQ(fixture.Text("Label1"), "Image file: " + path + "@5");
    EXPECT_EQ(fixture.Text("Label2"), "Image size: 8.00 MB");
    const app::SourceArea& area = fixture.catalogue.Area(*fixture.page->SelectedSource());
    EXPECT_EQ(area.kind, app::SourceArea::Kind::kImage);
    // The area is the image path with "#offset+length" in bytes: 27262976 (26 MiB) from the start
    // and 8388608 (8 MiB) long, matching the 8.00 MB size.
    EXPECT_EQ(area.imagePath, path + "#27262976+8388608");
    fixture.window.Layout();
    const std::string folder = std::string(KORVANE_RENDER_DIR) + "/media";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(fixture.window.RenderToPng(folder + "/media-page-whole-disk-image.png"));

    // The node stands for all its rows, and hides with the other images
    // while an image is being made.
    fixture.Select(5);
    // Selecting the node gives as many sources as its six rows.
    EXPECT_EQ(fixture.page->SourcesOfCurrentRow().size(), rows.size());
    // Image creation mode hides the node and its rows; recovery mode shows them again.
    fixture.page->FilterAndPreselect(PageMode::kImageCreation);
    EXPECT_FALSE(fixture.Row(5)->IsVisible());
    EXPECT_FALSE(fixture.Row(10)->IsVisible());
    fixture.page->FilterAndPreselect(PageMode::kRecovery);
    EXPECT_TRUE(fixture.Row(10)->IsVisible());
}

TEST(MediaPage, LoadImageAddsTheChosenFileAndACancelledDialogNothing) {
    MediaPageFixture fixture;
    const std::string path = fixture.MakeImage("stick.dd", 4096);
    // The first LoadImage gets a cancelled dialog and adds nothing, leaving five rows; the second
    // gets the path.
    fixture.dialogs->openAnswers = {std::nullopt, path};
    fixture.page->LoadImage();
    EXPECT_EQ(fixture.List().GetCount(), 5);
    fixture.page->LoadImage();
    EXPECT_EQ(fixture.Names().back(), "stick.dd");
}

TEST(MediaPage, ModeButtonsPreselectTheFirstRemovablePartitionElseRowOneAndHideImagesWhenImaging) {
    const struct {
        const char* name;
        bool removableDisk;
        PageMode mode;
        int selected;
        bool imagesShown;
    } cases[] = {
        {"recovery with a stick", true, PageMode::kRecovery, 4, true},
        {"image creation with a stick", true, PageMode::kImageCreation, 4, false},
        {"recovery without a stick", false, PageMode::kRecovery, 1, true},
        {"image creation without a stick", false, PageMode::kImageCreation, 1, false},
    };
    for (const auto& c : cases) {
        MediaPageFixture fixture;
        // Clearing the removable set takes a full refresh for the page to see it, after which disk
        // 1 lists as fixed.
        if (!c.removableDisk) {
            fixture.queries->removableDisks.clear();
            fixture.page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
        }
        // One image, so row 5 is the "Image File" node and row 6 the image.
        fixture.page->AddImage(fixture.MakeImage("a.img", 512));
        fixture.page->FilterAndPreselect(c.mode);
        // With disk 1 removable its partition at row 4 is chosen, else the first partition row, 1.
        EXPECT_EQ(fixture.List().GetCurSel(), c.selected) << c.name;
        EXPECT_EQ(fixture.Row(5)->IsVisible(), c.imagesShown) << c.name;
        EXPECT_EQ(fixture.Row(6)->IsVisible(), c.imagesShown) << c.name;
        // The selection raised "itemselect": the details follow.
        EXPECT_EQ(fixture.Text("Label1"), c.selected == 4 ? "Partition: 3" : "Partition: 1")
            << c.name;
    }
    // Back in recovery mode the images show again.
    MediaPageFixture fixture;
    fixture.page->AddImage(fixture.MakeImage("a.img", 512));
    fixture.page->FilterAndPreselect(PageMode::kImageCreation);
    fixture.page->FilterAndPreselect(PageMode::kRecovery);
    EXPECT_TRUE(fixture.Row(6)->IsVisible());
}

TEST(MediaPage, ABurstOfArrivalsGivesOneRefreshThatSelectsTheNewStick) {
    MediaPageFixture fixture;
    toolkit::CPaintManagerUI& manager = fixture.window.GetPaintManager();
    CControlUI* bar = fixture.window.FindControl("PartitionListBar");
    // Disk 2 is made removable with two 1 GiB partitions before any device message.
    fixture.queries->removableDisks.insert(2);
    fixture.AddVolume(2, 1, 2048, kGiB / 512, "FAT32", "STICK", 0);
    fixture.AddVolume(2, 2, 2048 + kGiB / 512, kGiB / 512, "NTFS", "BACKUP", 0);
    fixture.discovery->AddDisk(2, 2048 + 2 * kGiB / 512);
    const int listingsBefore = fixture.discovery->listVolumesCalls;

    // Two arrivals in a row start the arrival timer; the listing waits for it, so the burst costs
    // one listing.
    fixture.page->OnDeviceChange(true);
    fixture.page->OnDeviceChange(true);
    EXPECT_TRUE(manager.IsTimerRunning(bar, CMediaPage::kArrivalTimer));
    EXPECT_EQ(fixture.discovery->listVolumesCalls, listingsBefore)
        << "nothing is listed before the timer";
    EXPECT_EQ(fixture.List().GetCount(), 5);

    // The timer is delivered by hand, with the list bar as sender and the arrival timer's id.
    toolkit::TNotifyUI timer{.sType = "timer", .pSender = bar, .wParam = CMediaPage::kArrivalTimer};
    fixture.page->OnTimer(timer);
    // One listing for both arrivals, and neither timer is left running.
    EXPECT_EQ(fixture.discovery->listVolumesCalls, listingsBefore + 1);
    EXPECT_FALSE(manager.IsTimerRunning(bar, CMediaPage::kArrivalTimer));
    EXPECT_FALSE(manager.IsTimerRunning(bar, CMediaPage::kRemovalTimer));
    EXPECT_EQ(
        fixture.Names(),
        (std::vector<std::string>{"Disk 1", "1:\\ System", "2:\\ ", "Removable disk 2",
                                  "3:\\ CAMERA", "Removable disk 3", "4:\\ STICK", "5:\\ BACKUP"}));
    // Each new row of a removable disk was selected in turn: the last stays.
    EXPECT_EQ(fixture.List().GetCurSel(), 7);
    // Row 7 is BACKUP, the last new row of the removable disk.
    EXPECT_EQ(fixture.Text("Label2"), "Label: BACKUP");
}

TEST(DeviceMessages, ArrivalsAndRemovalsBecomeTheirDeviceChangeParameters) {
    // Each kind of device change maps to its own parameter value.
    EXPECT_EQ(DeviceChangeParameter(platform::DeviceChange::kArrival), 0x8000u);
    EXPECT_EQ(DeviceChangeParameter(platform::DeviceChange::kRemoval), 0x8004u);
}

TEST(MediaPage, AnArrivalDuringAScanLeavesTheSelectionAlone) {
    MediaPageFixture fixture;
    // The selection before the scan, which the arrival must keep.
    fixture.Select(1);
    fixture.AddVolume(2, 1, 2048, kGiB / 512, "FAT32", "STICK", 0);
    fixture.discovery->AddDisk(2, 2048 + kGiB / 512);
    fixture.queries->removableDisks.insert(2);
    fixture.page->SetScanning(true);
    fixture.page->OnDeviceChange(true);
    fixture.page->OnTimer(
        {.sType = "timer", .pSender = nullptr, .wParam = CMediaPage::kArrivalTimer});
    // The arrival still lists the new disk, 5 + 2 = 7 rows, but row 1 stays selected while
    // scanning.
    EXPECT_EQ(fixture.List().GetCount(), 7);
    EXPECT_EQ(fixture.List().GetCurSel(), 1);
}

TEST(MediaPage, ARemovedDiskLeavesWithAllItsRowsAndSources) {
    MediaPageFixture fixture;
    toolkit::CPaintManagerUI& manager = fixture.window.GetPaintManager();
    CControlUI* bar = fixture.window.FindControl("PartitionListBar");
    // Tags are read before the removal, to check afterwards which sources were released.
    const std::size_t stick = fixture.Row(4)->GetTag();
    const std::size_t system = fixture.Row(1)->GetTag();
    fixture.page->AddImage(fixture.MakeImage("a.img", 512));

    // The first partition of disk 0 goes: the whole disk leaves.
    std::erase_if(fixture.discovery->volumes, [](const platform::VolumeEntry& volume) {
        return volume.diskNumber == 0 && volume.partitionNumber == 1;
    });
    // Two removals start one removal timer, as arrivals do.
    fixture.page->OnDeviceChange(false);
    fixture.page->OnDeviceChange(false);
    EXPECT_TRUE(manager.IsTimerRunning(bar, CMediaPage::kRemovalTimer));
    fixture.page->OnTimer({.sType = "timer", .pSender = bar, .wParam = CMediaPage::kRemovalTimer});
    EXPECT_FALSE(manager.IsTimerRunning(bar, CMediaPage::kRemovalTimer));

    // Disk 0's node and both its partitions leave, not only the partition that went; the image
    // rows stay.
    EXPECT_EQ(fixture.Names(),
              (std::vector<std::string>{"Removable disk 2", "3:\\ CAMERA", "Image File", "a.img"}));
    // The System source is released and CAMERA's is kept; CAMERA's row moves from 4 to 1 with its
    // tag.
    EXPECT_TRUE(fixture.catalogue.IsReleased(system));
    EXPECT_FALSE(fixture.catalogue.IsReleased(stick));
    EXPECT_EQ(fixture.Row(1)->GetTag(), stick);
}

TEST(MediaPage, ActivatingADiskNodeFoldsItAndASourceRowAsksForAScan) {
    MediaPageFixture fixture;
    // Activating a disk node folds it, hiding its partition rows 1 and 2, and gives false: no scan
    // is asked for.
    EXPECT_FALSE(fixture.page->ActivateRow(fixture.Row(0)));
    EXPECT_FALSE(fixture.Row(1)->IsVisible());
    EXPECT_FALSE(fixture.Row(2)->IsVisible());
    // A second activation unfolds it.
    EXPECT_FALSE(fixture.page->ActivateRow(fixture.Row(0)));
    EXPECT_TRUE(fixture.Row(1)->IsVisible());
    // A partition row gives true: it asks for a scan.
    EXPECT_TRUE(fixture.page->ActivateRow(fixture.Row(4)));
}

TEST(MediaPage, EachDestinationCheckGivesItsMessageAndReopensTheSaveDialog) {
    // Each case breaks one check that the default passes: the destination on the imaged partition,
    // a FAT file system for the 20 GB partition, 19 GiB free for 20 GiB, or a device.
    const struct {
        const char* name;
        disk::DestinationFacts facts;
        const char* key;
    } cases[] = {
        {"on the imaged partition", {false, true, "ext4", 500 * kGiB}, "MSG0218"},
        {"FAT32 for 20 GB", {false, false, "FAT32", 500 * kGiB}, "MSG0220"},
        {"FAT16 for 20 GB", {false, false, "FAT16", 500 * kGiB}, "MSG0219"},
        {"too little space", {false, false, "ext4", 19 * kGiB}, "MSG0221"},
        {"a device", {true, false, "", std::nullopt}, "MSG0222"},
    };
    for (const auto& c : cases) {
        MediaPageFixture fixture;
        fixture.Select(1);
        fixture.queries->destination = c.facts;
        // The first save answer is a path the check rejects; the second cancels, ending
        // CreateImage after the message.
        fixture.dialogs->saveAnswers = {fixture.folder.Join("copy.img"), std::nullopt};
        // Every message box is answered with IDOK and its text recorded.
        MessageBoxAnswers boxes(toolkit::IDOK);
        fixture.page->CreateImage();
        EXPECT_EQ(boxes.messages, std::vector<std::string>{Message(c.key)}) << c.name;
        // The partition's name is offered twice: at first, and again when the rejection reopens
        // the dialog.
        EXPECT_EQ(fixture.dialogs->offeredNames,
                  (std::vector<std::string>{"1 (NTFS, 20.00 GB)", "1 (NTFS, 20.00 GB)"}))
            << c.name;
    }
}

TEST(MediaPage, CreatingAnImageNeedsAChosenSource) {
    MediaPageFixture fixture;
    MessageBoxAnswers boxes(toolkit::IDOK);
    // With nothing selected only the message shows, and no save dialog opens.
    fixture.page->CreateImage();
    EXPECT_EQ(boxes.messages, std::vector<std::string>{Message("MSG0216")});
    EXPECT_TRUE(fixture.dialogs->offeredNames.empty());

    // A disk node chosen after a partition images the whole disk.
    fixture.Select(1);
    // Row 3 is disk 1's node, selected after partition 1; the image offered is of that whole disk.
    fixture.Select(3);
    fixture.page->CreateImage();
    EXPECT_EQ(fixture.dialogs->offeredNames, std::vector<std::string>{"Physical Disk 2"});
}

// The listed disk 0 is an image file of a fake disk table, so that the
// image window really copies its first partition.
TEST(MediaPage, AnImageIsCopiedAndThenOfferedForAScan) {
    const struct {
        const char* name;
        bool diskReadable;
        int answer;
        std::vector<const char*> messages;
        bool imageAdded;
    } cases[] = {
        {"copied, then scanned", true, toolkit::IDOK, {"MSG0214"}, true},
        {"copied, not scanned", true, toolkit::IDCANCEL, {"MSG0214"}, false},
        // A failed copy is not offered as a ready image.
        {"failed", false, toolkit::IDOK, {"MSG0217"}, false},
    };
    for (const auto& c : cases) {
        MediaPageFixture fixture;
        // 2 MiB of seeded random bytes as disk 0's content: 4096 sectors of 512.
        const std::vector<std::uint8_t> diskBytes = korvane::test::RandomBytes(4096 * 512, 7);
        const std::string diskImage = fixture.folder.Join("disk0.img");
        korvane::test::WriteWholeFile(diskImage, diskBytes);
        korvane::test::FakeDiskTree tree;
        // Without the disk in the tree the copy cannot read it and fails.
        if (c.diskReadable) tree.AddDisk("sda", diskImage);
        korvane::test::ScopedDiskTree scopedTree(tree);
        // The volumes are replaced by one partition of sectors 2048 to 3071, inside the
        // 4096-sector file.
        fixture.discovery->volumes.clear();
        fixture.AddVolume(0, 1, 2048, 1024, "FAT32", "SMALL", 0);
        fixture.page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
        fixture.Select(1);

        const std::string output = fixture.folder.Join("copy.img");
        fixture.dialogs->saveAnswers = {output};
        // Every box gets this answer; after the copy's message, IDOK takes the scan and IDCANCEL
        // declines it, as the cases expect.
        MessageBoxAnswers boxes(c.answer);
        fixture.page->CreateImage();

        std::vector<std::string> expected;
        for (const char* key : c.messages) expected.push_back(Message(key));
        EXPECT_EQ(boxes.messages, expected) << c.name;
        if (c.diskReadable) {
            // The copy holds exactly the partition's bytes: from 2048 * 512 = 1048576 up to 3072 *
            // 512 = 1572864, 512 KiB.
            EXPECT_EQ(korvane::test::ReadWholeFile(output),
                      std::vector<std::uint8_t>(diskBytes.begin() + 2048 * 512,
                                                diskBytes.begin() + 3072 * 512))
                << c.name;
        }
        // Taking the scan makes the page click BtnDeepRecovery once, which the test window records
        // as a notification.
        const bool deepRecoveryClicked =
            std::count(fixture.window.notifications.begin(), fixture.window.notifications.end(),
                       "click BtnDeepRecovery") == 1;
        EXPECT_EQ(deepRecoveryClicked, c.imageAdded) << c.name;
        EXPECT_EQ(fixture.Names().back() == "copy.img", c.imageAdded) << c.name;
        // A taken image also selects TabFileType.
        EXPECT_EQ(fixture.window.FindControl<toolkit::COptionUI>("TabFileType")->IsSelected(),
                  c.imageAdded)
            << c.name;
        if (c.imageAdded) {
            // The new image is the last row and selected, with its details shown.
            EXPECT_EQ(fixture.List().GetCurSel(), fixture.List().GetCount() - 1) << c.name;
            EXPECT_EQ(fixture.Text("Label1"), "Image file: " + output) << c.name;
        }
    }
}

// The image offered for a scan is selected where it can be seen, though
// the list is longer than its view and the row was only just added.
TEST(MediaPage, TheImageOfferedForAScanIsSelectedInView) {
    MediaPageFixture fixture;
    const std::string diskImage = fixture.folder.Join("disk0.img");
    korvane::test::WriteWholeFile(diskImage, korvane::test::RandomBytes(4096 * 512, 7));
    korvane::test::FakeDiskTree tree;
    tree.AddDisk("sda", diskImage);
    korvane::test::ScopedDiskTree scopedTree(tree);
    // A partition that lies within the disk, so that the copy completes.
    fixture.discovery->volumes.clear();
    fixture.AddVolume(0, 1, 2048, 1024, "FAT32", "SMALL", 0);
    fixture.page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
    // Eight more images make the list longer than its view, so the new row is added below its
    // visible part.
    for (int index = 0; index < 8; ++index)
        fixture.page->AddImage(fixture.MakeImage("loaded" + std::to_string(index) + ".img", 512));
    fixture.window.Layout();
    fixture.Select(1);

    fixture.dialogs->saveAnswers = {fixture.folder.Join("copy.img")};
    MessageBoxAnswers boxes(toolkit::IDOK);
    fixture.page->CreateImage();
    fixture.window.Layout();

    // A scroll range above 0 confirms the list overflows; the selected last row must then lie
    // inside the list's view.
    ASSERT_GT(fixture.List().GetScrollRange(), 0);
    ASSERT_EQ(fixture.List().GetCurSel(), fixture.List().GetCount() - 1);
    const toolkit::Rect& view = fixture.List().GetList()->GetPos();
    const toolkit::Rect& row = fixture.Row(fixture.List().GetCurSel())->GetPos();
    EXPECT_GE(row.top, view.top);
    EXPECT_LE(row.bottom, view.bottom);
}

// Two disks, one of them removable, and an image, with a partition chosen
// and the line that says why disks may be missing, into
// build/renders/media to look at.
TEST(MediaPage, DrawsItselfInBothLanguages) {
    for (const char* language : {"English", "Deutsch"}) {
        test::ScopedLanguage scoped(language);
        // The fixture is built inside the language's scope, so its captions are applied in that
        // language.
        MediaPageFixture fixture;
        // Makes the missing-disks line part of the render.
        fixture.queries->mayReadEveryDisk = false;
        fixture.page->RefreshMediaList(CMediaPage::Refresh::kFull, false);
        fixture.page->AddImage(fixture.MakeImage("camera-card.img", 3 * 1024 * 1024));
        fixture.page->AddImage(korvane::test::FixturePath("mbr-disk.img"));
        fixture.Select(4);
        fixture.window.Layout();
        const std::string folder = std::string(KORVANE_RENDER_DIR) + "/media";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(fixture.window.RenderToPng(folder + "/media-page-" + language + ".png"));
        // Row 4 is CAMERA, the third partition, so Label1 shows the MSG0203 text with " 3".
        EXPECT_EQ(fixture.Text("Label1"), Message("MSG0203") + " 3") << language;
        // Row 3, disk 1's node, is named from MSG0202 with " 2".
        EXPECT_EQ(CellText(fixture.Row(3), 0), Message("MSG0202") + " 2") << language;
    }
}

}  // namespace
}  // namespace korvane::ui
