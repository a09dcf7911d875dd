#include "results/chosen_extensions.h"

#include <gtest/gtest.h>

namespace korvane::results {
namespace {

TEST(ChosenExtensions, FilterFollowsCharacterCodeOrder) {
    ChosenExtensions().clear();
    EXPECT_EQ(ChosenFilter(), "");
    int jpegOption = 0, bmpOption = 0;
    ChooseExtensions("jpg|jpeg", &jpegOption);
    ChooseExtensions("bmp", &bmpOption);
    EXPECT_EQ(ChosenFilter(), "*.bmp|*.jpeg|*.jpg");
    EXPECT_EQ(ChosenExtensions().at("jpeg"), &jpegOption);

    ChooseExtensions("JPG", &bmpOption);  // keys are case-sensitive: upper case sorts first
    EXPECT_EQ(ChosenFilter(), "*.JPG|*.bmp|*.jpeg|*.jpg");
    ChooseExtensions("bmp", &jpegOption);  // a key chosen again takes the new control
    EXPECT_EQ(ChosenExtensions().at("bmp"), &jpegOption);

    UnchooseExtensions("jpg|jpeg|JPG|gif");
    EXPECT_EQ(ChosenFilter(), "*.bmp");
    UnchooseExtensions("bmp");
    EXPECT_EQ(ChosenFilter(), "");
}

}  // namespace
}  // namespace korvane::results
