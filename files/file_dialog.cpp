#include "files/file_dialog.h"

#include <cstring>
#include <string>

#include "formats/palette_formats.h"
#include "shell/services.h"

namespace {

struct DialogState {
    char fileNameBuffer[1024];
    char fileTitleBuffer[256];
} owned;

}  // namespace

const char (&fileNameBuffer)[1024] = owned.fileNameBuffer;

namespace {

// Pairs of label and pattern, each zero-terminated, and an empty string last.
const std::string openPaletteFilter = OpenDialogFilter();
const std::string bitmapFilter = FormatDialogFilter(PaletteFormat::Bmp);
const std::string savePaletteFilter = FormatDialogFilter(PaletteFormat::Ppl);
// Load Sample's entries for the pictures it takes come after "Bitmap Files",
// so the filter index the dialogs share keeps its meaning. Each list ends in
// an empty string: the literal's own terminator.
constexpr char kSamplePictureEntries[] = "PNG Files\0*.png\0All Pictures\0*.bmp;*.png\0";
constexpr char kMappedPictureEntries[] = "Bitmap Files\0*.bmp\0PNG Files\0*.png\0";
const std::string sampleFilter = bitmapFilter.substr(0, bitmapFilter.size() - 1) +
                                 std::string(kSamplePictureEntries, sizeof kSamplePictureEntries);
const std::string mappedPictureFilter = std::string(kMappedPictureEntries, sizeof kMappedPictureEntries);

}  // namespace

const char* const kOpenPaletteFilter = openPaletteFilter.c_str();
const char* const kBitmapFilter = bitmapFilter.c_str();
const char* const kSavePaletteFilter = savePaletteFilter.c_str();
const char* const kSampleFilter = sampleFilter.c_str();
const char* const kMappedPictureFilter = mappedPictureFilter.c_str();

namespace {

// Built once and reused by every dialog, so the last path and the chosen
// filter carry over from one dialog to the next.
OPENFILENAMEA fileDialog = {
    76,  // the record's classic size, without the trailing reserved and extended-flags fields
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    0,
    1,
    owned.fileNameBuffer,
    sizeof owned.fileNameBuffer,
    owned.fileTitleBuffer,
    sizeof owned.fileTitleBuffer,
    nullptr,
    "Kestrane 2 Palette Editor",
    OFN_OVERWRITEPROMPT | OFN_NOVALIDATE,
    0,
    0,
    nullptr,
    0,
    nullptr,
    nullptr,
};

}  // namespace

BOOL AppendDefaultExtension(LPCSTR extension) {
    if (fileDialog.nFileExtension != 0) {
        return TRUE;
    }
    const std::size_t length = strnlen(fileNameBuffer, sizeof fileNameBuffer);
    const std::size_t extensionLength = std::strlen(extension);
    // The dot, the letters and the terminating zero must all fit.
    if (length + 1 + extensionLength + 1 > sizeof fileNameBuffer) {
        return FALSE;
    }
    owned.fileNameBuffer[length] = '.';
    std::memcpy(owned.fileNameBuffer + length + 1, extension, extensionLength + 1);
    return TRUE;
}

BOOL ChooseSaveFile(LPCSTR filter, LPCSTR extension) {
    fileDialog.lpstrFilter = filter;
    fileDialog.lpstrDefExt = extension;
    const BOOL chosen = GetSaveFileNameA(&fileDialog);
    fileDialog.lpstrDefExt = nullptr;
    if (!chosen) {
        return FALSE;
    }
    if (!AppendDefaultExtension(extension)) {
        ShowError("The file name is too long");
        return FALSE;
    }
    return TRUE;
}

BOOL ChooseOpenFile(LPCSTR filter) {
    fileDialog.lpstrFilter = filter;
    return GetOpenFileNameA(&fileDialog);
}

void SetFileDialogOwner(HWND window) { fileDialog.hwndOwner = window; }
