#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/image_layout.h"
#include "app/media_listing.h"
#include "app/source_catalogue.h"
#include "ui/controls/disk_list.h"
#include "ui/toolkit/window.h"
#include "ui/windows/image_file_dialogs.h"
#include "ui/windows/page_mode.h"

namespace korvane::ui {

// The media page of the main window: every disk with its partitions and the
// loaded image files, kept current as media come and go, the details of the
// chosen row, and the copy of a disk or partition into an image file. Each
// partition and image row is a source of the catalogue.
class CMediaPage {
public:
    enum class Refresh { kFull, kAdd, kRemove };
    // Timers of PartitionListBar that gather a burst of device messages
    // into one refresh.
    static constexpr unsigned kArrivalTimer = 1;
    static constexpr unsigned kRemovalTimer = 2;
    static constexpr unsigned kDeviceSettleMs = 5000;

    // Works on the controls of the media page (DiskList, PartitionListBar, Label1..Label6,
    // the permission line) and the few main-window controls the Parts name (BtnScan,
    // BtnAdvanceScan, TabFileType, BtnDeepRecovery, TabPage), found by name in window.
    CMediaPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources);
    // The same over a listing and file dialogs of the caller's (tests).
    CMediaPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources,
               std::unique_ptr<app::MediaListing> listing,
               std::unique_ptr<ImageFileDialogs> dialogs);
    ~CMediaPage();
    CMediaPage(const CMediaPage&) = delete;
    CMediaPage& operator=(const CMediaPage&) = delete;

    void RefreshMediaList(Refresh mode, bool scanning);
    // The line that says why disks may be missing; again after a language
    // change.
    void ShowDiskAccess();
    void ShowRowInformation();               // "itemselect" from DiskList
    void FilterAndPreselect(PageMode mode);  // after every mode button
    void LoadImage();                        // BtnLoadImage
    void AddImage(const std::string& path);
    void CreateImage();  // BtnCreateImage (opens the image window)
    // "itemactivate" on a DiskList row: toggles a disk node; true when the row is a
    // source row (the window then acts as a click on BtnScan in Recovery mode).
    bool ActivateRow(toolkit::CControlUI* row);
    void OnDeviceChange(bool arrival);            // starts ArrivalTimer / RemovalTimer (5000 ms)
    void OnTimer(const toolkit::TNotifyUI& msg);  // PartitionListBar "timer" delegate
    bool SourceSelected() const;
    // Catalogue index of the selected source row, if any (the scan of the next issue uses it).
    std::optional<std::size_t> SelectedSource() const;
    // What a scan of the current row covers: its source, or, for a disk with
    // partitions, the source of each partition in order.
    std::vector<std::size_t> SourcesOfCurrentRow() const;

    // While a scan runs, media that arrive do not take the selection.
    void SetScanning(bool scanning) { scanning_ = scanning; }

private:
    // A partition or image row and its source.
    struct SourceRow {
        toolkit::CControlUI* row = nullptr;
        std::size_t source = 0;
        std::optional<app::PartitionRecord> record;  // none for an image
        bool removable = false;
    };

    void AddDisk(const app::ArrivedDisk& disk, bool selectNew);
    void RemoveDisk(std::int32_t diskNumber);
    void ShowPartition(const app::PartitionRecord& record);
    void ShowImage(const app::SourceArea& area);
    void AddPartitionedImage(const std::string& path, const app::ImageLayout& imageLayout);
    void SetLabel(const char* name, const std::string& text);
    CDiskListUI* DiskList() const;
    toolkit::CControlUI* PartitionBar() const;
    int RowIndex(const CListExUI::Node* node) const;
    const SourceRow* FindRow(const toolkit::CControlUI* row) const;
    toolkit::CControlUI* CurrentRow() const;
    std::optional<std::int32_t> DiskOfNode(const toolkit::CControlUI* row) const;
    void OfferImageToScan(const std::string& path);

    toolkit::WindowImplBase& window_;
    app::SourceCatalogue& sources_;
    std::unique_ptr<app::MediaListing> listing_;
    std::unique_ptr<ImageFileDialogs> dialogs_;
    std::vector<SourceRow> rows_;
    std::map<std::int32_t, CListExUI::Node*> diskNodes_;
    CListExUI::Node* imageNode_ = nullptr;
    std::vector<CListExUI::Node*> partitionedImageNodes_;
    bool sourceSelected_ = false;
    bool scanning_ = false;
};

}  // namespace korvane::ui
