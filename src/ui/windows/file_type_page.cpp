/*
 * Keeps the app's chosen file types in step with the options on the file-type page. Each category
 * has a block container whose rows from 1 on hold option groups, a category check box and a button
 * that toggles it. ReadChoice rebuilds the whole choice from the page. OnSelectChanged updates it
 * one option at a time: the live-files option, a category check box that selects or clears its
 * whole block, or a single type option inside a block. An option's user data is what
 * ChooseFileTypes and UnchooseFileTypes receive.
 */
#include "ui/windows/file_type_page.h"

#include <string_view>

#include "app/file_type_choice.h"
#include "ui/toolkit/container.h"

namespace korvane::ui {
namespace {

using toolkit::CContainerUI;
using toolkit::CControlUI;
using toolkit::COptionUI;

struct Category {
    const char* block;
    const char* checkBox;
    const char* button;
};

// The blocks in page order; "other" is read only through its one option.
constexpr Category kCategories[] = {
    {"FileTypePhoto", "OptPhotoFile", "BtnPhoto"}, {"FileTypeAudio", "OptAudioFile", "BtnAudio"},
    {"FileTypeVideo", "OptVideoFile", "BtnVideo"}, {"FileTypeOffice", "OptOfficeFile", "BtnOffice"},
    {"FileTypeZip", "OptZipFile", "BtnZip"},       {"FileTypeOther", "OptOtherFile", "BtnOther"},
};
constexpr std::string_view kOtherBlock = "FileTypeOther";
constexpr const char* kOtherOption = "OptOtherFileItem";
constexpr const char* kOtherExtension = "other";
constexpr const char* kLiveFilesOption = "OptLiveFiles";

// Calls visit with every option on rows 1... of a block.
template <typename Visit>
void ForEachTypeOption(CContainerUI& block, Visit visit) {
    // Row 0 is left out, and rows that are not containers are skipped.
    for (int row = 1; row < block.GetCount(); ++row) {
        auto* options = toolkit::As<CContainerUI>(block.GetItemAt(row));
        if (options == nullptr) continue;
        for (int index = 0; index < options->GetCount(); ++index) {
            if (auto* option = toolkit::As<COptionUI>(options->GetItemAt(index))) visit(*option);
        }
    }
}

void TakeOption(COptionUI& option) {
    if (option.IsSelected()) {
        app::ChooseFileTypes(option.GetUserData(), &option);
    } else {
        app::UnchooseFileTypes(option.GetUserData());
    }
}

}  // namespace

void CFileTypePage::WireCategoryButtons() {
    for (const Category& category : kCategories) {
        CControlUI* button = window_.FindControl(category.button);
        if (button == nullptr) continue;
        // The check box is looked up by name on each click rather than captured. Only click
        // notifications are consumed.
        button->OnNotify += [this, checkBox = category.checkBox](toolkit::TNotifyUI& msg) {
            if (msg.sType != "click") return false;
            auto* box = window_.FindControl<COptionUI>(checkBox);
            box->Selected(!box->IsSelected());
            return true;
        };
    }
}

void CFileTypePage::ReadChoice() {
    // Clearing first drops types that were chosen before but are unselected now.
    app::ClearChosenFileTypes();
    for (const Category& category : kCategories) {
        auto* block = window_.FindControl<CContainerUI>(category.block);
        // The "other" block is skipped here; its single option is read below with a fixed
        // extension instead of user data.
        if (block == nullptr || category.block == kOtherBlock) continue;
        ForEachTypeOption(*block, [](COptionUI& option) {
            if (option.IsSelected()) app::ChooseFileTypes(option.GetUserData(), &option);
        });
    }
    auto* other = window_.FindControl<COptionUI>(kOtherOption);
    if (other != nullptr && other->IsSelected()) app::ChooseFileTypes(kOtherExtension, other);
    auto* live = window_.FindControl<COptionUI>(kLiveFilesOption);
    // Live files is always set, to false when the option is missing.
    app::ChooseLiveFiles(live != nullptr && live->IsSelected());
}

void CFileTypePage::OnSelectChanged(COptionUI& option) {
    if (option.GetName() == kLiveFilesOption) {
        app::ChooseLiveFiles(option.IsSelected());
        return;
    }
    for (const Category& category : kCategories) {
        if (option.GetName() != category.checkBox) continue;
        if (auto* block = window_.FindControl<CContainerUI>(category.block)) {
            const bool selected = option.IsSelected();
            ForEachTypeOption(*block, [selected](COptionUI& type) { type.Selected(selected); });
        }
        return;
    }
    // A type option sits in a row inside a block, so only options two levels under a known
    // category block are taken. Example: an option in a row of "FileTypeAudio" goes to TakeOption.
    CControlUI* row = option.GetParent();
    CControlUI* block = row != nullptr ? row->GetParent() : nullptr;
    if (block == nullptr) return;
    for (const Category& category : kCategories) {
        if (block->GetName() == category.block) {
            TakeOption(option);
            return;
        }
    }
}

}  // namespace korvane::ui
