/*
 * Tests the shared registry of chosen file types. ChooseFileTypes registers '|'-separated
 * extensions against an option pointer, UnchooseFileTypes drops them, and ClearChosenFileTypes
 * empties the registry; the state lasts across calls, which is why the test clears it first.
 */
#include "app/file_type_choice.h"

#include <gtest/gtest.h>

namespace korvane::app {
namespace {

using Types = std::vector<std::string>;

TEST(FileTypeChoice, ChoosingAndUnchoosingFollowTheOptions) {
    int jpegOption = 0;
    int pngOption = 0;
    ClearChosenFileTypes();
    ChooseFileTypes("jpg|jpeg", &jpegOption);
    ChooseFileTypes("png", &pngOption);
    // The types come back sorted, with "jpeg" before "jpg", although they were chosen as
    // "jpg|jpeg".
    EXPECT_EQ(ChosenFileTypes(), (Types{"jpeg", "jpg", "png"}));
    EXPECT_EQ(OptionOfFileType("jpg"), &jpegOption);
    EXPECT_EQ(OptionOfFileType("gif"), nullptr);

    ChooseFileTypes("jpg", &pngOption);  // chosen again: the newer option
    EXPECT_EQ(OptionOfFileType("jpg"), &pngOption);

    UnchooseFileTypes("jpeg|jpg|gif");  // an extension never chosen is no fault
    EXPECT_EQ(ChosenFileTypes(), Types{"png"});

    ClearChosenFileTypes();
    EXPECT_EQ(ChosenFileTypes(), Types{});
}

}  // namespace
}  // namespace korvane::app
