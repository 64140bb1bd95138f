// A sample is copied only as far as its own rows reach: a picture with no
// rows is refused, and a row shorter than the picture's width is not read
// past its end.
#include <gtest/gtest.h>

#include <vector>

#include "scene/samples.h"
#include "scene/view.h"
#include "tests/support/bmp_fixture.h"
#include "tests/palette/editor_fixture.h"

namespace {

class SampleBounds : public palette_test::EditorTest {
protected:
    void TearDown() override {
        // Put the scene back as the window's creation leaves it.
        RestoreDefaultScene();
        EditorTest::TearDown();
    }

    static std::vector<BYTE> SceneBytes() {
        return {SceneImage->fileImage, SceneImage->fileImage + SceneImage->fileSize};
    }
};

TEST_F(SampleBounds, APictureWithoutRowsIsRefused) {
    for (const LONG height : {0, -4}) {
        SCOPED_TRACE(height);
        std::vector<BYTE> bytes = bmp_test::MakeBmp(4, 4, 8);
        bmp_test::Put32(bytes, bmp_test::kHeightAt, static_cast<DWORD>(height));
        bmp_test::TestPicture picture(bytes);
        ResetView();
        ZoomView(+1);
        ZoomView(+1);
        const std::vector<BYTE> before = SceneBytes();

        headless::Answer ok;
        ok.kind = headless::DialogKind::Message;
        headless::QueueAnswer(ok);
        ShowSample(picture.get());

        ASSERT_TRUE(headless::LastMessage().has_value());
        EXPECT_EQ(headless::LastMessage()->text, "Not an 8 bit .BMP file");
        EXPECT_EQ(SceneBytes(), before);
        EXPECT_EQ(zoomShift, 2u);
        EXPECT_EQ(peonsShown, 1);
        headless::Reset();
    }
}

TEST_F(SampleBounds, ColumnsBeyondTheStoredRowAreNotCopied) {
    // The header claims 8 columns, but the pixel data holds rows of 4 bytes.
    std::vector<BYTE> bytes = bmp_test::MakeBmp(4, 2, 8);
    bmp_test::Put32(bytes, bmp_test::kWidthAt, 8);
    for (std::size_t at = 54 + 1024; at < bytes.size(); ++at) {
        bytes[at] = 0xAB;
    }
    bmp_test::TestPicture picture(bytes, 64);
    ASSERT_EQ(picture->stride, 4u);
    const BYTE beyond = 0x12;  // neither the sample's index nor the guard bytes after it
    const auto remembered = rememberedSample;
    std::fill_n(SceneImage->pixels + 510 * SceneImage->stride, 256, beyond);
    std::fill_n(SceneImage->pixels + 511 * SceneImage->stride, 256, beyond);

    ShowSample(picture.get());

    for (const int row : {510, 511}) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(GetPixelIndex(SceneImage, x, row), 0xAB) << x << ", " << row;
        }
        for (int x = 4; x < 8; ++x) {
            EXPECT_EQ(GetPixelIndex(SceneImage, x, row), beyond) << x << ", " << row;
        }
    }
    EXPECT_EQ(peonsShown, 0);
    EXPECT_EQ(rememberedSample, remembered);  // a picture handed in is not remembered
}

}  // namespace
