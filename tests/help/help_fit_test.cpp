// Fitting and centring the help picture in the screen-filling help area.
#include <gtest/gtest.h>

#include "app/help_overlay.h"

namespace {

// Only the picture's size takes part in the fitting.
BitmapImage PictureOfSize(LONG width, LONG height) {
    BitmapImage picture{};
    picture.width = width;
    picture.height = height;
    return picture;
}

struct FitCase {
    LONG areaWidth;
    LONG areaHeight;
    LONG margin;
    DWORD width;
    DWORD height;
    DWORD left;
    DWORD top;
};

TEST(HelpFit, FitsAndCentresTheHelpPicture) {
    const BitmapImage help = PictureOfSize(816, 651);
    const FitCase cases[] = {
        {1900, 1000, 80, 1052, 840, 424, 80},  // wider than the picture: full height less the margins
        {1300, 700, 5, 864, 690, 218, 5},      // too low for the wide margin
        {1024, 730, 5, 902, 720, 61, 5},       // the last height with the narrow margin
        {1024, 731, 80, 715, 571, 154, 80},    // the first with the wide one
        {800, 1200, 80, 640, 510, 80, 345},    // taller than the picture: full width less the margins
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.areaWidth << " by " << c.areaHeight);
        const LONG margin = HelpMargin(&help, c.areaHeight);
        EXPECT_EQ(margin, c.margin);
        const DWORD fitted = FitHelpImage(&help, c.areaWidth, c.areaHeight, margin);
        EXPECT_EQ(fitted >> 16, c.width);
        EXPECT_EQ(fitted & 0xFFFF, c.height);
        const DWORD position = CenterHelpImage(fitted, c.areaWidth, c.areaHeight);
        EXPECT_EQ(position >> 16, c.left);
        EXPECT_EQ(position & 0xFFFF, c.top);
    }
}

TEST(HelpFit, EqualAspectFitsByHeight) {
    // 816 * 65536 / 651 truncates to 82146; an area of exactly that aspect
    // takes the height branch.
    const BitmapImage help = PictureOfSize(816, 651);
    const DWORD fitted = FitHelpImage(&help, 816, 651, 0);
    EXPECT_EQ(fitted >> 16, 815u);  // 82146 * 651 / 65536, truncated
    EXPECT_EQ(fitted & 0xFFFF, 651u);
}

TEST(HelpFit, EmptyAreaOrPictureFitsNothing) {
    const BitmapImage help = PictureOfSize(816, 651);
    const BitmapImage empty = PictureOfSize(0, 0);
    EXPECT_EQ(FitHelpImage(&help, 1024, 0, 5), 0u);
    EXPECT_EQ(FitHelpImage(&empty, 1024, 768, 80), 0u);
}

}  // namespace
