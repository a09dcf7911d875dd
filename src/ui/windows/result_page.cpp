/*
 * Drives the result page: a type tree of categories and extension nodes, a virtual list of the
 * chosen node's files, a preview pane, and recovery. Fill builds files_, FillTree adds a node for
 * each extension under the category of its file-type option, and extensionNodes_ maps each such
 * node to its file indices and icon. Check marks move from tree clicks through CheckNode, or from
 * list clicks through OnListCheck, into files_ and then into the summary. Selecting a row runs a
 * modal CPreviewProcessWnd and shows its outcome in preview_. Recovery asks for a folder, confirms
 * when it lies on a scanned source, and runs a modal CRecoverProcessWnd.
 */
#include "ui/windows/result_page.h"

#include "app/file_type_choice.h"
#include "app/recovery_session.h"
#include "ui/controls/file_tree.h"
#include "ui/formatting/display_text.h"
#include "ui/languages/language_manager.h"
#include "ui/languages/message_format.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/tree_view.h"
#include "ui/toolkit/virtual_list.h"
#include "ui/windows/preview_process_wnd.h"
#include "ui/windows/recover_process_wnd.h"
#include "ui/windows/shown_size.h"

namespace korvane::ui {

using toolkit::CCheckBoxUI;
using toolkit::CControlUI;
using toolkit::COptionUI;
using toolkit::CTreeNodeUI;
using toolkit::CVirtualListUI;

namespace {

// The category nodes in the order the first listed node is looked for,
// with the block of the file-type page whose options lead to them, the
// name's key in the Messages section and the icon their extensions show
// when their option brings none.
struct Category {
    const char* node;
    const char* block;
    const char* nameKey;
    const char* icon;
};
// The order matters: FillTree lists the first node of the first category, in this order, that has
// any children.
constexpr Category kCategories[] = {
    {"NodePhoto", "FileTypePhoto", "MSG0807", "image"},
    {"NodeAudio", "FileTypeAudio", "MSG0808", "music"},
    {"NodeVideo", "FileTypeVideo", "MSG0809", "video"},
    {"NodeOffice", "FileTypeOffice", "MSG0810", "doc"},
    {"NodeZip", "FileTypeZip", "MSG0811", "zip"},
    {"NodeOther", "FileTypeOther", "MSG0812", "default"},
};
constexpr const char* kOtherOption = "OptOtherFileItem";
constexpr const char* kFileListName = "FileList";
constexpr const char* kCheckAllColumn = "CheckAll";

SectionMap& Messages() { return LanguageManager::Instance().GetSection("Messages"); }

// "JPEG (jpg, jpeg)" names its node "JPEG".
std::string NodeName(const std::string& optionText) {
    // Cuts one character before the bracket, the space in "JPEG (jpg, jpeg)". A text that starts
    // with '(' gives an empty name.
    const std::size_t bracket = optionText.find('(');
    if (bracket == std::string::npos) return optionText;
    return optionText.substr(0, bracket == 0 ? 0 : bracket - 1);
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The icon an option shows beside its text (the first part of its
// background picture), else its category's.
std::string IconOf(const COptionUI& option, const Category& category) {
    // Keeps the text up to the first space. With no space, find gives npos and the whole text is
    // kept.
    const std::string& image = option.GetBkImage();
    if (!image.empty()) return image.substr(0, image.find(' '));
    // For example, the photo category gives "file='FileIcon/image.png' dest='0,4,16,20'".
    return std::string("file='FileIcon/") + category.icon + ".png' dest='0,4,16,20'";
}

// Walks up from the control that sent the check change to the nearest tree node; returns null when
// no parent is one.
CTreeNodeUI* NodeOfCheckBox(CControlUI* control) {
    for (; control != nullptr; control = control->GetParent())
        if (auto* node = toolkit::As<CTreeNodeUI>(control)) return node;
    return nullptr;
}

}  // namespace

CResultPage::CResultPage(toolkit::WindowImplBase& window, app::SourceCatalogue& sources)
    : window_(window), sources_(sources), folders_(MakeSystemRecoveryFolderDialog()) {}

CResultPage::~CResultPage() {
    // model_ dies with the page, so the list is detached only if it still shows this model.
    if (CVirtualListUI* list = List(); list != nullptr && list->GetModel() == &model_)
        list->SetModel(nullptr);
}

CFileTreeUI* CResultPage::Tree() const { return window_.FindControl<CFileTreeUI>("TypeTree"); }

CVirtualListUI* CResultPage::List() const {
    return window_.FindControl<CVirtualListUI>(kFileListName);
}

CCheckBoxUI* CResultPage::SelectAllBox() const {
    return window_.FindControl<CCheckBoxUI>("ChkSelAll");
}

void CResultPage::Fill(std::vector<app::FoundItem> found) {
    // Clearing first drops the list's rows, the preview and extensionNodes_, which point into the
    // old set, before files_ is replaced.
    Clear();
    files_ = app::FoundFileSet(std::move(found));
    FillTree();
    UpdateSummary();
}

void CResultPage::Clear() {
    model_.Clear();
    if (CVirtualListUI* list = List()) {
        // Points the list at model_ and resets it, so it shows no rows until a node is listed.
        list->SetModel(&model_);
        list->ModelReset();
    }
    preview_.Clear();
    // These refer to tree nodes and rows of the set being discarded.
    listed_ = nullptr;
    selected_.reset();
    extensionNodes_.clear();
    files_ = app::FoundFileSet();
    UpdateSummary();
}

void CResultPage::FillTree() {
    // Each category is emptied, hidden and unchecked before the new nodes go in. A category shows
    // again only when AddExtensionNode gives it a child.
    CFileTreeUI* tree = Tree();
    for (const Category& category : kCategories) {
        auto* node = window_.FindControl<CTreeNodeUI>(category.node);
        while (node->IsHasChild()) tree->Remove(node->GetChildNode(node->GetCountChild() - 1));
        node->SetVisible(false);
        node->GetCheckBox()->Selected(false, false);
        node->GetCheckBox()->SetPartial(false);
    }
    // Groups are added in the set's own order, except that the group without an extension is held
    // back until the rest are in.
    const app::FoundFileSet::Groups& groups = files_.ByExtension();
    for (const auto& [extension, files] : groups)
        if (extension != app::FoundFileSet::kNoExtensionGroup) AddExtensionNode(extension, files);
    // Files without an extension close the list of other files.
    if (const auto unknown = groups.find(app::FoundFileSet::kNoExtensionGroup);
        unknown != groups.end())
        AddExtensionNode(unknown->first, unknown->second);
    WriteCategoryTexts();
    for (const Category& category : kCategories) {
        auto* node = window_.FindControl<CTreeNodeUI>(category.node);
        if (!node->IsHasChild()) continue;
        CTreeNodeUI* first = node->GetChildNode(0);
        tree->SelectItem(-1);
        // The page may not show yet, and a hidden row takes no selection:
        // the node is listed all the same.
        tree->SelectItem(tree->GetItemIndex(first));
        // If the selection already listed the node, it is not listed a second time.
        if (listed_ != first) ListNode(first);
        break;
    }
    if (model_.RowCount() > 0) {
        List()->SelectItem(0);
        // PreviewRow runs only if the list's selection has not already previewed a row, which
        // would have set selected_.
        if (!selected_) PreviewRow(0);
    }
}

void CResultPage::AddExtensionNode(const std::string& extension,
                                   const std::vector<std::size_t>& files) {
    // An empty group adds no node.
    if (files.empty()) return;
    auto* otherOption = window_.FindControl<COptionUI>(kOtherOption);
    auto* option = static_cast<COptionUI*>(app::OptionOfFileType(extension));
    // An extension with no option, or one that maps to the Other option, gets a node only while
    // that option is selected; otherwise its files show nowhere in the tree.
    const bool other = option == nullptr || option == otherOption;
    if (other) {
        if (otherOption == nullptr || !otherOption->IsSelected()) return;
        option = otherOption;
    }
    // The category is found through the option's grandparent, the block whose name appears in
    // kCategories.
    CControlUI* row = option->GetParent();
    CControlUI* block = row != nullptr ? row->GetParent() : nullptr;
    const Category* category = nullptr;
    for (const Category& each : kCategories)
        if (block != nullptr && block->GetName() == each.block) category = &each;
    if (category == nullptr) return;

    auto* parent = window_.FindControl<CTreeNodeUI>(category->node);
    auto* node = new CTreeNodeUI();
    parent->SetVisible(true);
    parent->AddChildNode(node);
    Tree()->SetItemExpand(true, parent);
    // The tree shows the children of what shows now only, and the page
    // may not show yet: the expanded category's rows are shown here.
    for (int index = 0; index < parent->GetCountChild(); ++index)
        parent->GetChildNode(index)->SetVisible(true);
    const int count = static_cast<int>(files.size());
    // An unmapped extension "xyz" with 3 files reads "XYZ Files (3)". A mapped one uses its
    // option's text, as in "JPEG (12)".
    node->SetItemText(other ? FormatText("%s Files (%d)", Upper(extension), count)
                            : FormatText("%s (%d)", NodeName(option->GetText()), count));
    const std::string icon = IconOf(*option, *category);
    for (const char* state : {"normalimage", "hotimage", "selectedimage", "selectedhotimage"})
        node->GetFolderButton()->SetAttribute(state, icon);
    node->SetUserData(option->GetUserData());
    // Holds a pointer to the group's vector inside files_. Clear empties this map before files_ is
    // replaced.
    extensionNodes_[node] = {&files, icon};
}

void CResultPage::WriteCategoryTexts() {
    for (const Category& category : kCategories) {
        auto* node = window_.FindControl<CTreeNodeUI>(category.node);
        if (node == nullptr) continue;
        const std::string& name = Messages()[category.nameKey];
        // A category shows once it holds an extension.
        if (!node->IsHasChild()) {
            node->SetItemText(name);
            continue;
        }
        // The count sums the files of the category's extension nodes. For example, JPEG with 12
        // files and PNG with 5 reads "Photos (17)".
        std::size_t total = 0;
        for (int index = 0; index < node->GetCountChild(); ++index) {
            const auto found = extensionNodes_.find(node->GetChildNode(index));
            if (found != extensionNodes_.end()) total += found->second.files->size();
        }
        node->SetItemText(FormatText("%s (%d)", name, static_cast<int>(total)));
    }
}

void CResultPage::ListNode(CTreeNodeUI* node) {
    const auto found = extensionNodes_.find(node);
    // Nodes not in the map, such as category rows, are ignored, so the list keeps what it showed
    // before.
    if (found == extensionNodes_.end()) return;
    listed_ = node;
    model_.Show(*found->second.files, found->second.icon);
    CVirtualListUI* list = List();
    list->ModelReset();
    // A new node starts in the order the search found its files.
    for (int column = 0; column < list->GetColumnCount(); ++column)
        list->GetColumn(column)->SetSortIndicator(0);
    // Row numbers now refer to different files, so the preview's row is forgotten.
    selected_.reset();
    if (CCheckBoxUI* all = SelectAllBox()) {
        const CCheckBoxUI* box = node->GetCheckBox();
        // The select-all box mirrors the node's own box and shows partial only when that box is
        // selected.
        all->Selected(box->IsSelected(), false);
        all->SetPartial(box->IsSelected() && box->IsPartial());
    }
}

void CResultPage::ShowListedChecks() {
    // Nothing is listed, so no boxes reflect the list.
    if (listed_ == nullptr) return;
    const std::size_t rows = static_cast<std::size_t>(model_.RowCount());
    const std::size_t checked = model_.CheckedRows();
    const bool any = checked > 0;
    // With 10 rows, 4 checked gives selected and partial, 10 gives selected without partial, and 0
    // clears both boxes.
    const bool partly = any && checked < rows;
    for (CCheckBoxUI* box : {SelectAllBox(), listed_->GetCheckBox()}) {
        if (box == nullptr) continue;
        box->Selected(any, false);
        box->SetPartial(partly);
    }
    // Ancestors are refreshed from the listed node's new state.
    Tree()->UpdateAncestorChecks(listed_);
}

bool CResultPage::Covers(CTreeNodeUI* node) const {
    // True when node is listed_ itself or one of its ancestors.
    for (CTreeNodeUI* each = listed_; each != nullptr; each = each->GetParentNode())
        if (each == node) return true;
    return false;
}

void CResultPage::CheckNode(CTreeNodeUI* node, bool checked) {
    for (CTreeNodeUI* each : node->GetDescendants()) {
        const auto found = extensionNodes_.find(each);
        // Each extension node among the descendants marks all of its files in the set.
        if (found != extensionNodes_.end()) files_.SetChecked(*found->second.files, checked);
    }
    // Every listed row has changed, so the count is set outright instead of recounted and the list
    // is redrawn.
    if (listed_ != nullptr && Covers(node)) {
        if (CCheckBoxUI* all = SelectAllBox()) {
            all->Selected(checked, false);
            all->SetPartial(false);
        }
        model_.AllRowsBecame(checked);
        List()->Invalidate();
    }
    UpdateSummary();
}

void CResultPage::UpdateSummary() {
    CControlUI* info = window_.FindControl("SelectedFileInfo");
    CControlUI* recover = window_.FindControl("BtnRecover");
    // Recover is enabled only while at least one file is checked.
    const bool any = files_.CheckedCount() > 0;
    if (recover != nullptr) recover->SetEnabled(any);
    if (info == nullptr) return;
    info->SetText(any ? FormatText(Messages()["MSG0804"], ShownSize(files_.CheckedBytes()),
                                   static_cast<int>(files_.CheckedCount()))
                      : Messages()["MSG0803"]);
}

void CResultPage::RewriteTexts() {
    UpdateSummary();
    WriteCategoryTexts();
}

// ---- notifications ----

void CResultPage::OnTreeNotify(toolkit::TNotifyUI& msg) {
    if (msg.sType == "itemselect") {
        CFileTreeUI* tree = Tree();
        const int row = tree->GetCurSel();
        // Selecting a category row reaches ListNode, which ignores it.
        if (row >= 0) ListNode(toolkit::As<CTreeNodeUI>(tree->GetItemAt(row)));
    } else if (msg.sType == "checkboxselectchanged") {
        if (CTreeNodeUI* node = NodeOfCheckBox(msg.pSender))
            CheckNode(node, node->GetCheckBox()->IsSelected());
    }
}

void CResultPage::OnListCheck(toolkit::TNotifyUI&) {
    // The model has already set the row's mark and its count.
    ShowListedChecks();
    // The summary follows the set's checked count and bytes, which the model has already changed.
    UpdateSummary();
}

void CResultPage::OnListSelect(toolkit::TNotifyUI&) { PreviewRow(List()->GetCurSel()); }

void CResultPage::OnListActivate(toolkit::TNotifyUI&) {
    const int row = List()->GetCurSel();
    // Activation without a valid row does nothing.
    if (row < 0 || row >= model_.RowCount()) return;
    // Copied, so the recovery holds its own item whatever the list shows afterwards.
    const app::FoundItem item = model_.ItemAt(row);
    std::optional<std::string> folder = ChooseDestination();
    if (!folder) return;
    // The window lives on this stack. ShowModal returns only once it closes, and its destructor
    // then waits for its worker.
    CRecoverProcessWnd recovery(view_, *folder, item);
    if (recovery.Create(&window_, CRecoverProcessWnd::kWidth, CRecoverProcessWnd::kSingleItemHeight))
        recovery.ShowModal();
}

void CResultPage::PreviewRow(int row) {
    // What played for the last preview ends with it.
    preview_.Clear();
    // An invalid row, such as the -1 of an empty selection, leaves the pane empty and forgets the
    // selection.
    if (row < 0 || row >= model_.RowCount()) {
        selected_.reset();
        return;
    }
    selected_ = model_.ItemAt(row);
    // A folder has nothing to show but a word about it, and nothing to
    // read.
    if (selected_->isDirectory) {
        preview_.ShowMessage("MSG0904");
        return;
    }
    // The progress window is modal, and its outcome is read only when it ends with IDOK; a stop
    // shows nothing.
    CPreviewProcessWnd progress(previews_, *selected_);
    if (!progress.Create(&window_, CPreviewProcessWnd::kWidth, CPreviewProcessWnd::kHeight)) return;
    if (progress.ShowModal() == toolkit::IDOK) {
        // A picture is fitted to the pane as it stands now.
        window_.Layout();
        preview_.Show(progress.Outcome().shown);
    }
    // The session's preview is discarded whatever the window's result.
    previews_.Discard();
}

void CResultPage::OnHeaderClick(toolkit::TNotifyUI& msg) {
    CControlUI* column = msg.pSender;
    CVirtualListUI* list = List();
    if (column == nullptr || list == nullptr || column->GetParent() != list ||
        column->GetName() == kCheckAllColumn)
        return;
    // wParam carries the index of the clicked column.
    const int index = static_cast<int>(msg.wParam);
    if (index == CResultListModel::kPathColumn) return;
    // Each column remembers its direction: names and types start upwards,
    // sizes and dates (the large and the recent first) downwards.
    const bool textFirst =
        index == CResultListModel::kNameColumn || index == CResultListModel::kTypeColumn;
    int& direction = sortDirections_[index];
    // Starting from 0, the first click on Name gives 1 (ascending) and the next gives -1. The
    // first click on Size gives -1 (descending) and the next gives 1.
    direction = textFirst ? (direction == 1 ? -1 : 1) : (direction == -1 ? 1 : -1);
    const bool ascending = direction == 1;
    // The list has sorted by its own rule already; only a differing
    // direction costs a second sort.
    if (list->GetSortColumn() != index || list->IsSortAscending() != ascending)
        list->SortByColumn(index, ascending);
}

void CResultPage::OnSelectAll(toolkit::TNotifyUI&) {
    CCheckBoxUI* all = SelectAllBox();
    if (listed_ == nullptr || all == nullptr) return;
    // The box has already changed state by the time this notification arrives.
    const bool checked = all->IsSelected();
    all->SetPartial(false);
    // The node's box is first set silently to the opposite state. The following notifying call is
    // then a real change and reaches CheckNode through OnTreeNotify.
    listed_->GetCheckBox()->Selected(!checked, false);
    // Through the tree, as a click on the node's box: the tree's marks and
    // the files follow.
    listed_->GetCheckBox()->Selected(checked, true);
}

std::optional<std::string> CResultPage::ChooseDestination() {
    std::optional<std::string> folder = folders_->Choose(window_);
    // An empty answer counts as a cancel.
    if (!folder || folder->empty()) return std::nullopt;
    // A trailing separator is removed unless the folder is the root: "/media/usb/" becomes
    // "/media/usb", while "/" stays.
    if (folder->size() > 1 && (folder->back() == '/' || folder->back() == '\\')) folder->pop_back();
    for (std::size_t source = 0; source < sources_.Count(); ++source) {
        // Released sources and those without an engine are not checked.
        if (sources_.IsReleased(source) || sources_.Engine(source) == nullptr) continue;
        if (!app::DestinationLiesOnSource(sources_.Area(source), *folder)) continue;
        // Asked once, however many scanned sources the folder lies on.
        if (CMessageBox::Show(MessageBoxKind::Confirm, &window_, Messages()["MSG0805"], 450, 160) !=
            toolkit::IDOK)
            return std::nullopt;
        break;
    }
    return folder;
}

void CResultPage::Recover() {
    // Nothing checked means nothing to recover, so no folder is asked for.
    if (files_.CheckedCount() == 0) return;
    std::optional<std::string> folder = ChooseDestination();
    if (!folder) return;
    // The files are copied in the set's recovery order, at the window's full height.
    CRecoverProcessWnd recovery(view_, *folder, files_.CheckedInRecoveryOrder());
    if (recovery.Create(&window_, CRecoverProcessWnd::kWidth, CRecoverProcessWnd::kHeight))
        recovery.ShowModal();
}

}  // namespace korvane::ui
