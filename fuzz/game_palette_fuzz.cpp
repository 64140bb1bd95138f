// Fuzz target: any bytes as the game's .ppl palette or a .pcx screen shot
// (K2PAL_FUZZ_PCX), opened through Palette>Open's own path: the file is read
// in its bounded part, decoded and applied. The palette that results must be
// exactly what the format says of those bytes, with one undo step and the
// palette not modified; a refused file must change nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/palette_files.h"
#include "fuzz/editor_fuzz_state.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "platform/headless/headless.h"

using fuzz_editor::Check;

namespace {

#ifdef K2PAL_FUZZ_PCX
constexpr char kExtension[] = "pcx";
#else
constexpr char kExtension[] = "ppl";
#endif

// Entry i as the file gives it: a .ppl's 6-bit triple at the start times 4,
// a .pcx's 8-bit triple among its last 768 bytes as it stands.
DWORD Expected(const std::uint8_t* data, std::size_t size, int i) {
#ifdef K2PAL_FUZZ_PCX
    const std::uint8_t* triple = data + size - 768 + 3 * i;
    return (DWORD{triple[0]} << 16) | (DWORD{triple[1]} << 8) | triple[2];
#else
    (void)size;
    const std::uint8_t* triple = data + 3 * i;
    return (DWORD{static_cast<std::uint8_t>(triple[0] * 4)} << 16) |
           (DWORD{static_cast<std::uint8_t>(triple[1] * 4)} << 8) | static_cast<std::uint8_t>(triple[2] * 4);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    fuzz_editor::StartEditorOnce();
    const std::string path = fuzz_editor::WriteInput(data, size, kExtension);

    DWORD before[256];
    std::memcpy(before, SwatchImage->colorTable, sizeof before);
    HistoryClear();
    MarkPaletteModified();
    headless::Reset();
    fuzz_editor::AnswerMessages(1);
    OpenPaletteFile(path.c_str());
    headless::ClearAnswers();

    if (size < 768) {
        Check(headless::LastMessage().has_value());
        Check(std::memcmp(before, SwatchImage->colorTable, sizeof before) == 0);
        Check(HistoryUndoCount() == 0 && paletteModified == 1);
        return 0;
    }
    Check(!headless::LastMessage().has_value());
    for (int i = 0; i < 256; ++i) {
        Check(SwatchImage->colorTable[i] == Expected(data, size, i));
        Check(SceneImage->colorTable[i] == SwatchImage->colorTable[i]);
    }
    Check(paletteModified == 0);
    Check(HistoryUndoCount() == 1);
    return 0;
}
