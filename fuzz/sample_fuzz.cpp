// Fuzz target: any bytes as a .bmp chosen with View>Background>Load Sample,
// through the editor's own ShowSample, then reloaded and put away again. A
// sample that shows must stand upright in the preview's top-left corner, at
// most 256 by 512 of it, over the scene as it was; a refused one changes
// nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/bmp_reader.h"
#include "fuzz/editor_fuzz_state.h"
#include "pictures/picture_records.h"
#include "platform/headless/headless.h"
#include "scene/peons.h"
#include "scene/samples.h"

using fuzz_editor::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    fuzz_editor::StartEditorOnce();
    const std::string path = fuzz_editor::WriteInput(data, size, "bmp");

    RestoreDefaultScene();
    const std::vector<BYTE> scene(SceneImage->fileImage, SceneImage->fileImage + SceneImage->fileSize);
    const std::shared_ptr<const DecodedPicture> remembered = rememberedSample;

    headless::Reset();
    headless::Answer open;
    open.kind = headless::DialogKind::Open;
    open.path = path;
    headless::QueueAnswer(open);
    fuzz_editor::AnswerMessages(1);
    ShowSample(nullptr);
    headless::ClearAnswers();

    if (rememberedSample == remembered) {
        // Refused: the scene and the peons as they were.
        Check(peonsShown == 1);
        Check(std::memcmp(SceneImage->fileImage, scene.data(), scene.size()) == 0);
        return 0;
    }
    Check(peonsShown == 0);
    Check(std::memcmp(SceneImage->fileImage, SceneBackup, SceneImage->fileSize) == 0);
    const DecodedPicture& sample = *rememberedSample;
    Check(sample.width > 0 && sample.height > 0);
    Check(sample.rgba.size() == std::size_t(sample.width) * std::size_t(sample.height) * 4);
    const LONG width = std::min<LONG>(sample.width, 256);
    const LONG height = std::min<LONG>(sample.height, 512);
    const std::size_t pixels = static_cast<std::size_t>(SceneImage->pixels - SceneImage->fileImage);
    for (LONG row = 0; row < 512; ++row) {
        for (LONG column = 0; column < 256; ++column) {
            const BYTE shown = SceneImage->pixels[static_cast<std::size_t>(row) * SceneImage->stride + column];
            const bool inSample = column < width && row >= 512 - height;
            if (inSample) {
                // Rows from the top of the picture: stored row 511 shows its row sample.height - height.
                const std::size_t at = std::size_t(sample.height - 1 - (row - (512 - height))) * std::size_t(sample.width) +
                                       std::size_t(column);
                if (sample.HasIndices() && sample.rgba[at * 4 + 3] >= 128) Check(shown == sample.indices[at]);
            } else {
                Check(shown == scene[pixels + static_cast<std::size_t>(row) * SceneImage->stride + column]);
            }
        }
    }
    // Reloading shows the same sample again.
    const std::vector<BYTE> shown(SceneImage->fileImage, SceneImage->fileImage + SceneImage->fileSize);
    ReloadSample();
    Check(std::memcmp(SceneImage->fileImage, shown.data(), shown.size()) == 0);
    return 0;
}
