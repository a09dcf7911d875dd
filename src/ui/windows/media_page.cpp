/*
 * Keeps DiskList as a tree of disk nodes with their partitions, plus nodes for loaded image files,
 * and registers each partition and image row as a source in the catalogue. rows_ maps a row
 * control back to its catalogue index. Refreshes apply the listing's departed and arrived disks.
 * Device messages first start a timer on PartitionListBar, and the refresh runs when that timer
 * fires. Selecting a source row fills Label1..Label6 and enables the scan controls. CreateImage
 * plans a copy, asks for a destination until it passes, runs the modal copy window and may then
 * load the new file as an image source.
 */
#include "ui/windows/media_page.h"

#include <algorithm>
#include <filesystem>

#include "app/image_layout.h"
#include "app/image_plan.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/message_format.h"
#include "ui/popups/language_texts.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"
#include "ui/windows/create_image_wnd.h"
#include "ui/windows/shown_size.h"

namespace korvane::ui {

using toolkit::CControlUI;

namespace {

// Where the row pictures sit in Controls.png.
constexpr const char* kDiskNodeCaption =
    "font=\"5\" textpadding=\"80,0,0,0\" endellipsis=\"true\" "
    "bkimage=\"file='Controls.png' source='50,54,96,77' dest='20,2,66,25'\"";
constexpr const char* kImageNodeCaption =
    "font=\"5\" textpadding=\"80,0,0,0\" endellipsis=\"true\" "
    "bkimage=\"file='Controls.png' source='148,54,194,77' dest='20,2,66,25'\"";
// Child-row styles indent their text to 110 where node captions use 80, and draw their picture 30
// pixels further right, so child rows read as nested under their node.
constexpr const char* kFixedPartitionName =
    "font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
    "bkimage=\"file='Controls.png' source='1,54,47,77' dest='50,2,96,25'\"";
constexpr const char* kRemovablePartitionName =
    "font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
    "bkimage=\"file='Controls.png' source='99,54,145,77' dest='50,2,96,25'\"";
constexpr const char* kImageName =
    "font=\"5\" textpadding=\"110,0,0,0\" endellipsis=\"true\" "
    "bkimage=\"file='Controls.png' source='148,80,194,103' dest='50,2,96,25'\"";
constexpr const char* kCentredCell = "font=\"5\" align=\"center\" endellipsis=\"true\"";
// The 0..100 range matches the whole percentage that UsageCell sets.
constexpr const char* kUsageBar =
    "padding=\"0,4,0,0\" height=\"7\" max=\"100\" min=\"0\" "
    "bkimage=\"file='Controls.png' source='228,113,287,120' corner='1,1,1,1'\" "
    "foreimage=\"file='Controls.png' source='288,113,347,120' corner='2,2,2,2'\"";
constexpr const char* kUsageSize = "font=\"3\" align=\"center\"";

// The caption of the image node; the program's own word in every language.
constexpr const char* kImageNodeText = "Image File";
// Set as user data on the shared image node and on every partitioned-image node; nothing in this
// file reads it back.
constexpr const char* kImageNodeData = "ImageFile";

// The new label is not kept here: every caller hands it straight to SetCellControl or to a
// layout's Add.
toolkit::CLabelUI* Cell(const char* attributes, const std::string& text) {
    auto* label = new toolkit::CLabelUI();
    label->ApplyAttributeList(attributes);
    label->SetText(text);
    return label;
}

// A percentage bar over the total size shown below it. For example, 30 GB used of 120 GB gives a
// share of 0.25 and a bar at 25. A zero total gives 0 instead of a division by zero.
CControlUI* UsageCell(const app::PartitionRecord& record) {
    auto* cell = new toolkit::CVerticalLayoutUI();
    auto* bar = new toolkit::CProgressUI();
    bar->ApplyAttributeList(kUsageBar);
    const double share = record.totalBytes == 0 ? 0.0
                                                : static_cast<double>(record.usedBytes) /
                                                      static_cast<double>(record.totalBytes);
    // The cast truncates, so 0.999 shows as 99 and the bar reaches 100 only when the partition is
    // completely used.
    bar->SetValue(static_cast<int>(share * 100));
    cell->Add(bar);
    cell->Add(Cell(kUsageSize, ShownSize(record.totalBytes)));
    return cell;
}

// The height is always 160; only the width varies from caller to caller.
void Inform(toolkit::WindowImplBase& window, const char* key, int width) {
    CMessageBox::Show(MessageBoxKind::Information, &window, MessageText(key), width, 160);
}

}  // namespace

// The delegating form builds the system media listing and the system file dialogs.
CMediaPage::CMediaPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources)
    : CMediaPage(window, sources, std::make_unique<app::MediaListing>(),
                 MakeSystemImageFileDialogs()) {}

CMediaPage::CMediaPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources,
                       std::unique_ptr<app::MediaListing> listing,
                       std::unique_ptr<ImageFileDialogs> dialogs)
    : window_(window),
      sources_(sources),
      listing_(std::move(listing)),
      dialogs_(std::move(dialogs)) {}

CMediaPage::~CMediaPage() = default;

// Looked up when used: the page is made with its window, before the window
// has built its layout.
CDiskListUI* CMediaPage::DiskList() const { return window_.FindControl<CDiskListUI>("DiskList"); }

// The owner of the device-settle timers: OnDeviceChange sets them on this control and OnTimer
// kills them on it.
toolkit::CControlUI* CMediaPage::PartitionBar() const {
    return window_.FindControl("PartitionListBar");
}

// A row's position changes as rows are added or removed, so it is read again just before each use
// instead of being stored.
int CMediaPage::RowIndex(const CListExUI::Node* node) const {
    return DiskList()->GetItemIndex(node->row);
}

// In add and remove modes the listing reports only the difference since its last refresh, so the
// existing rows stay. Departed disks are removed before arrivals are added, so a disk number that
// appears in both lists ends up with its new node, not a removed one.
void CMediaPage::RefreshMediaList(Refresh mode, bool scanning) {
    if (mode == Refresh::kFull) {
        // rows_ is the only record of the catalogue indices this page added, so they are released
        // before the list is emptied; image rows are released too.
        for (const SourceRow& row : rows_) sources_.Release(row.source);
        rows_.clear();
        diskNodes_.clear();
        imageNode_ = nullptr;
        partitionedImageNodes_.clear();
        DiskList()->RemoveAll();
    }
    const app::MediaRefresh listingMode = mode == Refresh::kFull  ? app::MediaRefresh::kFull
                                          : mode == Refresh::kAdd ? app::MediaRefresh::kAdd
                                                                  : app::MediaRefresh::kRemove;
    const app::MediaChange change = listing_->Refresh(listingMode);
    for (std::int32_t diskNumber : change.departed) RemoveDisk(diskNumber);
    for (const app::ArrivedDisk& disk : change.arrived) {
        // Only removable disks arriving through an add refresh while no scan runs take the
        // selection; fixed disks and full refreshes leave it alone.
        AddDisk(disk, mode == Refresh::kAdd && disk.removable && !scanning);
    }
    // The listing may give a different answer after each refresh, so the line is set again every
    // time.
    ShowDiskAccess();
}

// The disk number is shown one-based (disk 0 reads as 1). The node's tag holds the disk number,
// while each partition row's tag holds its catalogue index.
void CMediaPage::AddDisk(const app::ArrivedDisk& disk, bool selectNew) {
    CListExUI::Node* node = DiskList()->AddContainerNode();
    // A node that cannot be added leaves no trace in diskNodes_, so a later RemoveDisk for this
    // number does nothing.
    if (node == nullptr) return;
    DiskList()->SetCellControl(
        RowIndex(node), 0,
        Cell(kDiskNodeCaption,
             FormatText("%s %d", MessageText(disk.removable ? "MSG0202" : "MSG0201"),
                        disk.diskNumber + 1)));
    node->row->SetTag(static_cast<std::uintptr_t>(disk.diskNumber));
    // A repeated disk number replaces the earlier node pointer in the map.
    diskNodes_[disk.diskNumber] = node;

    for (const app::PartitionRecord& record : disk.records) {
        CListExUI::Node* child = DiskList()->AddContainerNode(node);
        // A child that cannot be added is skipped, so that partition gets no source and no entry
        // in rows_.
        if (child == nullptr) continue;
        const int index = RowIndex(child);
        DiskList()->SetCellControl(
            index, 0,
            Cell(disk.removable ? kRemovablePartitionName : kFixedPartitionName,
                 app::RowNameText(record)));
        DiskList()->SetCellControl(index, 1, Cell(kCentredCell, record.fsName));
        DiskList()->SetCellControl(index, 2, UsageCell(record));
        const std::size_t source =
            sources_.Add({.kind = app::SourceArea::Kind::kDisk,
                          .text = app::RowNameText(record),
                          .imagePath = {},
                          .row = record.letter,
                          .diskNumber = static_cast<std::uint32_t>(record.diskNumber),
                          .firstSector = record.firstSector,
                          .sectorCount = record.sectorCount});
        // The tag leads from the row to its source in the catalogue.
        child->row->SetTag(source);
        rows_.push_back(
            {.row = child->row, .source = source, .record = record, .removable = disk.removable});
        // With selectNew set, each new partition row is selected in turn as it is added.
        if (selectNew) DiskList()->SelectItem(index);
    }
}

// Disk numbers not in the map are ignored. The sources of the node's rows are released and their
// entries dropped before RemoveNode, because rows_ holds raw row pointers taken from those
// children.
void CMediaPage::RemoveDisk(std::int32_t diskNumber) {
    const auto found = diskNodes_.find(diskNumber);
    if (found == diskNodes_.end()) return;
    for (const auto& child : found->second->children) {
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const SourceRow& entry) {
            return entry.row == child->row;
        });
        if (row == rows_.end()) continue;
        sources_.Release(row->source);
        rows_.erase(row);
    }
    DiskList()->RemoveNode(found->second);
    diskNodes_.erase(found);
}

// The control is looked up on every call and a missing one is skipped. With no disks missing, the
// text is emptied and the line hidden.
void CMediaPage::ShowDiskAccess() {
    CControlUI* line = window_.FindControl("LblDiskAccess");
    if (line == nullptr) return;
    const bool missing = listing_->DisksMayBeMissing();
    line->SetText(missing ? MessageText("MSG0215") : std::string());
    line->SetVisible(missing);
}

CControlUI* CMediaPage::CurrentRow() const {
    return DiskList()->GetItemAt(DiskList()->GetCurSel());
}

// A linear search. It returns nullptr for disk nodes and image nodes, which never get a SourceRow.
const CMediaPage::SourceRow* CMediaPage::FindRow(const CControlUI* row) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [row](const SourceRow& entry) { return entry.row == row; });
    return found != rows_.end() ? &*found : nullptr;
}

// Only physical disk nodes are in diskNodes_, so image nodes give nullopt.
std::optional<std::int32_t> CMediaPage::DiskOfNode(const CControlUI* row) const {
    for (const auto& [diskNumber, node] : diskNodes_) {
        if (node->row == row) return diskNumber;
    }
    return std::nullopt;
}

// The tooltip repeats the text so it can be read in full; a label that cannot be found is skipped.
void CMediaPage::SetLabel(const char* name, const std::string& text) {
    if (CControlUI* label = window_.FindControl(name)) {
        label->SetText(text);
        label->SetToolTip(text);
    }
}

// Rows with children (disk nodes and image nodes) return early and change nothing. A disk node
// with no partitions has no children, so it goes on to FindRow and stops there. sourceSelected_ is
// set only here and stays true afterwards.
void CMediaPage::ShowRowInformation() {
    CControlUI* row = CurrentRow();
    if (row == nullptr) return;
    const CListExUI::Node* node = DiskList()->NodeOfRow(row);
    if (node != nullptr && !node->children.empty()) return;
    const SourceRow* source = FindRow(row);
    if (source == nullptr) return;

    sourceSelected_ = true;
    for (const char* name : {"BtnAdvanceScan", "TabFileType"}) {
        if (CControlUI* control = window_.FindControl(name)) control->SetEnabled(true);
    }
    // Partition rows carry a record; image rows have none, so their details come from the
    // catalogue area instead.
    if (source->record) {
        ShowPartition(*source->record);
    } else {
        ShowImage(sources_.Area(source->source));
    }
}

// Each label is a message prefix followed by a value. An empty volume label leaves Label2 with the
// prefix alone.
void CMediaPage::ShowPartition(const app::PartitionRecord& record) {
    SetLabel("Label1", FormatText("%s %d", MessageText("MSG0203"), record.letter));
    SetLabel("Label2", record.label.empty()
                           ? MessageText("MSG0204")
                           : FormatText("%s %s", MessageText("MSG0204"), record.label));
    SetLabel("Label3", FormatText("%s %s", MessageText("MSG0205"), record.fsName));
    SetLabel("Label4", FormatText("%s %s", MessageText("MSG0206"), ShownSize(record.totalBytes)));
    SetLabel("Label5", FormatText("%s %s", MessageText("MSG0207"), ShownSize(record.usedBytes)));
    SetLabel("Label6", FormatText("%s %s", MessageText("MSG0208"), ShownSize(record.freeBytes)));
}

// Labels 3 to 6 are emptied so that values from an earlier partition selection do not stay on
// screen next to an image.
void CMediaPage::ShowImage(const app::SourceArea& area) {
    SetLabel("Label1", FormatText("%s %s", MessageText("MSG0209"), area.text));
    SetLabel("Label2", FormatText("%s %s", MessageText("MSG0210"),
                                  ShownSize(app::ImageFileBytes(area.imagePath))));
    for (const char* name : {"Label3", "Label4", "Label5", "Label6"}) SetLabel(name, {});
}

// Image nodes are shown only in recovery mode, and their children only when the node is also
// expanded, so a collapsed node stays collapsed when shown again. The preselection then picks the
// first partition of a removable disk in list order. Failing that, it picks row 1, which is the
// first child of the first node, because each node is added before its children.
void CMediaPage::FilterAndPreselect(PageMode mode) {
    const bool showImages = mode == PageMode::kRecovery;
    std::vector<CListExUI::Node*> imageNodes = partitionedImageNodes_;
    if (imageNode_ != nullptr) imageNodes.push_back(imageNode_);
    for (CListExUI::Node* node : imageNodes) {
        node->row->SetVisible(showImages);
        for (const auto& child : node->children)
            child->row->SetVisible(showImages && node->expanded);
    }
    for (int index = 0; index < DiskList()->GetCount(); ++index) {
        const SourceRow* row = FindRow(DiskList()->GetItemAt(index));
        // Image rows have no record, so only partitions of removable disks qualify here.
        if (row != nullptr && row->record && row->removable) {
            DiskList()->SelectItem(index);
            return;
        }
    }
    if (DiskList()->GetCount() > 1) DiskList()->SelectItem(1);
}

// A cancelled dialog gives no path and adds nothing.
void CMediaPage::LoadImage() {
    if (const auto path = dialogs_->OpenImage(window_)) AddImage(*path);
}

// A layout read that succeeds with at least one area shows the file as a disk. A failed read or an
// empty layout adds a plain row under one shared image node, which is created on first use.
void CMediaPage::AddImage(const std::string& path) {
    app::ImageLayout imageLayout;
    if (app::ReadImageLayout(path, imageLayout) == platform::kSuccess &&
        !imageLayout.areas.empty()) {
        AddPartitionedImage(path, imageLayout);
        return;
    }
    if (imageNode_ == nullptr) {
        imageNode_ = DiskList()->AddContainerNode();
        // If the node cannot be made, imageNode_ stays null and the next call tries again.
        if (imageNode_ == nullptr) return;
        DiskList()->SetCellControl(RowIndex(imageNode_), 0,
                                   Cell(kImageNodeCaption, kImageNodeText));
        imageNode_->row->SetUserData(kImageNodeData);
    }
    CListExUI::Node* child = DiskList()->AddContainerNode(imageNode_);
    if (child == nullptr) return;
    const int index = RowIndex(child);
    DiskList()->SetCellControl(index, 0,
                               Cell(kImageName, std::filesystem::path(path).filename().string()));
    DiskList()->SetCellControl(index, 2, Cell(kCentredCell, ShownSize(app::ImageFileBytes(path))));
    const std::size_t source =
        sources_.Add({.kind = app::SourceArea::Kind::kImage, .text = path, .imagePath = path});
    child->row->SetTag(source);
    rows_.push_back(
        {.row = child->row, .source = source, .record = std::nullopt, .removable = false});
}

// A whole-disk image is shown as a disk: a node of its own, the whole image
// and its partitions and free stretches as rows, each a source.
void CMediaPage::AddPartitionedImage(const std::string& path, const app::ImageLayout& imageLayout) {
    // No duplicate check is made: loading the same file again adds a second node and a second set
    // of sources.
    CListExUI::Node* node = DiskList()->AddContainerNode();
    if (node == nullptr) return;
    DiskList()->SetCellControl(
        RowIndex(node), 0,
        Cell(kImageNodeCaption, std::filesystem::path(path).filename().string()));
    DiskList()->SetCellControl(RowIndex(node), 2,
                               Cell(kCentredCell, ShownSize(app::ImageFileBytes(path))));
    node->row->SetUserData(kImageNodeData);
    // Kept so that FilterAndPreselect can hide these nodes outside recovery mode; the list is
    // emptied only by a full refresh.
    partitionedImageNodes_.push_back(node);
    // The whole image first, for the deep scan that sweeps the whole disk.
    if (CListExUI::Node* whole = DiskList()->AddContainerNode(node)) {
        const int index = RowIndex(whole);
        DiskList()->SetCellControl(
            index, 0, Cell(kImageName, std::filesystem::path(path).filename().string()));
        DiskList()->SetCellControl(index, 2,
                                   Cell(kCentredCell, ShownSize(app::ImageFileBytes(path))));
        const std::size_t source =
            sources_.Add({.kind = app::SourceArea::Kind::kImage, .text = path, .imagePath = path});
        whole->row->SetTag(source);
        rows_.push_back(
            {.row = whole->row, .source = source, .record = std::nullopt, .removable = false});
    }
    for (const app::ImageArea& area : imageLayout.areas) {
        CListExUI::Node* child = DiskList()->AddContainerNode(node);
        if (child == nullptr) continue;
        const int index = RowIndex(child);
        const bool partition = area.kind == app::ImageArea::Kind::kPartition;
        const std::string name = app::ImageLayout::AreaName(area);
        DiskList()->SetCellControl(index, 0, Cell(kImageName, name));
        // Free stretches leave the file system column empty.
        DiskList()->SetCellControl(index, 1, Cell(kCentredCell, partition ? area.fileSystem : ""));
        DiskList()->SetCellControl(
            index, 2, Cell(kCentredCell, ShownSize(area.sectorCount * imageLayout.sectorSize)));
        // The text is "path@N" for a partition and "path@free:N" for a free stretch, while the
        // source reads from the area's stretchPath instead of the whole file.
        const std::string text = path + (partition ? "@" : "@free:") + std::to_string(area.number);
        const std::size_t source = sources_.Add(
            {.kind = app::SourceArea::Kind::kImage, .text = text, .imagePath = area.stretchPath});
        child->row->SetTag(source);
        rows_.push_back(
            {.row = child->row, .source = source, .record = std::nullopt, .removable = false});
    }
}

// A copy needs a current row that is either a disk node or a partition row; image rows and image
// nodes get the message. Because sourceSelected_ never resets, the row test is what decides after
// the first selection.
void CMediaPage::CreateImage() {
    CControlUI* row = CurrentRow();
    const SourceRow* source = row != nullptr ? FindRow(row) : nullptr;
    const std::optional<std::int32_t> disk = row != nullptr ? DiskOfNode(row) : std::nullopt;
    if (!sourceSelected_ || (disk == std::nullopt && (source == nullptr || !source->record))) {
        Inform(window_, "MSG0216", 400);
        return;
    }
    const app::ImagePlan plan =
        disk ? app::PlanDiskImage(*disk, listing_->Queries())
             : app::PlanPartitionImage(*source->record, ShownSize(source->record->totalBytes),
                                       listing_->Queries());

    std::optional<std::string> path;
    // The dialog reopens with the planned default name after each rejected destination. An empty
    // key means no problem, and a cancel leaves without copying.
    for (;;) {
        path = dialogs_->SaveImage(window_, plan.defaultName);
        if (!path) return;
        const std::string problem = app::DestinationMessageKey(plan, *path, listing_->Queries());
        if (problem.empty()) break;
        Inform(window_, problem.c_str(), 300);
    }

    // The block ends the copy window's life before any message box opens. If Create fails, the
    // method returns with no message.
    int result = toolkit::IDCANCEL;
    {
        CCreateImageProcessWnd imageWindow(plan.area, *path);
        if (!imageWindow.Create(&window_, 450, 270)) return;
        result = imageWindow.ShowModal();
    }
    // Only a whole copy is "ready"; what a stopped or failed copy left can
    // still be loaded by hand.
    if (result == 3) Inform(window_, "MSG0217", 300);
    // Only an IDOK result offers the new file for scanning.
    if (result == toolkit::IDOK) OfferImageToScan(*path);
}

// On yes, a click is sent to BtnDeepRecovery as if the user made it, and only then is the file
// added. The last row is then selected: for a partitioned image that is its last area, not the
// whole-image row.
void CMediaPage::OfferImageToScan(const std::string& path) {
    if (CMessageBox::Show(MessageBoxKind::Question, &window_, MessageText("MSG0214"), 400, 160) !=
        toolkit::IDOK) {
        return;
    }
    if (CControlUI* deepRecovery = window_.FindControl("BtnDeepRecovery")) {
        window_.GetPaintManager().SendNotify(deepRecovery, "click");
    }
    AddImage(path);
    // The new row gets its place first, so that selecting it scrolls it
    // into view.
    window_.Layout();
    DiskList()->SelectItem(DiskList()->GetCount() - 1);
    if (auto* fileTypes = window_.FindControl<toolkit::COptionUI>("TabFileType"))
        fileTypes->Selected(true);
}

// Rows with children toggle their expansion and return false. Other rows return true only when
// they are registered sources, so a disk with no partitions returns false.
bool CMediaPage::ActivateRow(CControlUI* row) {
    CListExUI::Node* node = DiskList()->NodeOfRow(row);
    if (node != nullptr && !node->children.empty()) {
        DiskList()->SetChildVisible(node, !node->expanded);
        return false;
    }
    return FindRow(row) != nullptr;
}

// Arrival and removal use separate IDs, so one of each can be pending at the same time.
void CMediaPage::OnDeviceChange(bool arrival) {
    // A timer that runs already stays as it is, so a burst of messages
    // ends in one refresh once the system has settled.
    window_.GetPaintManager().SetTimer(PartitionBar(), arrival ? kArrivalTimer : kRemovalTimer,
                                       kDeviceSettleMs);
}

// The timer is killed after the refresh, so a settled burst produces one refresh instead of one
// every kDeviceSettleMs.
void CMediaPage::OnTimer(const toolkit::TNotifyUI& msg) {
    if (msg.wParam == kArrivalTimer) {
        RefreshMediaList(Refresh::kAdd, scanning_);
    } else if (msg.wParam == kRemovalTimer) {
        RefreshMediaList(Refresh::kRemove, scanning_);
    }
    window_.GetPaintManager().KillTimer(PartitionBar());
}

bool CMediaPage::SourceSelected() const { return sourceSelected_; }

// Returns nullopt for node rows and when no row is current.
std::optional<std::size_t> CMediaPage::SelectedSource() const {
    const CControlUI* row = CurrentRow();
    const SourceRow* source = row != nullptr ? FindRow(row) : nullptr;
    if (source == nullptr) return std::nullopt;
    return source->source;
}

// For a node row, the children's sources are returned in child order, skipping children that have
// no SourceRow. For a partitioned image this means the whole-image row first, then each area. A
// leaf row gives its own source, and no current row gives an empty vector.
std::vector<std::size_t> CMediaPage::SourcesOfCurrentRow() const {
    std::vector<std::size_t> sources;
    CControlUI* row = CurrentRow();
    if (row == nullptr) return sources;
    const CListExUI::Node* node = DiskList()->NodeOfRow(row);
    if (node != nullptr && !node->children.empty()) {
        for (const std::unique_ptr<CListExUI::Node>& child : node->children) {
            if (const SourceRow* source = FindRow(child->row)) sources.push_back(source->source);
        }
    } else if (const SourceRow* source = FindRow(row)) {
        sources.push_back(source->source);
    }
    return sources;
}

}  // namespace korvane::ui
