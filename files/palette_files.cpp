#include "files/palette_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_dialog.h"
#include "formats/palette_formats.h"
#include "formats/ppl_triples.h"
#include "palette/propagation.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "shell/services.h"

namespace {

constexpr int kUnknownFile = 0;
constexpr int kPplFile = 1;
constexpr int kPcxFile = 2;
constexpr int kBmpFile = 3;

constexpr DWORD kTableEntries = 256;

// Files bigger than this are no palette file the editor knows; refusing them
// early keeps a mistaken choice from taking the memory of the whole file.
constexpr DWORD kMaxPaletteFileBytes = 1u << 30;

constexpr char kUnsupportedType[] = "Unsupported file type";
constexpr char kNoBitmapPalette[] = "File does not contain an 8 bit palette";
constexpr char kNoPalette[] = "File does not contain a palette";
constexpr char kCannotRead[] = "Could not read the file";
constexpr char kCannotReadPalette[] = "Could not read the palette: ";
constexpr char kCannotCreate[] = "Could not create the file";

// The whole file, or null with the reason shown; nothing has changed then.
BYTE* ReadPaletteFile(LPCSTR path, DWORD* size) {
    BYTE* file = ReadWholeFile(path, size);
    if (file == nullptr) {
        ShowError(kCannotRead);
    }
    return file;
}

// The working palette with its first entries replaced by `colors` (at most 256).
void ApplyColors(const std::vector<PaletteColor>& colors) {
    DWORD table[kTableEntries];
    std::memcpy(table, SwatchImage->colorTable, sizeof table);
    std::copy_n(colors.begin(), std::min<std::size_t>(colors.size(), kTableEntries), table);
    ApplyPalette(table);
}

// .ppl and .pcx: a file too short for a palette keeps the game's one message.
void OpenGamePalette(LPCSTR path, PaletteFormat format) {
    DWORD size = 0;
    BYTE* file = ReadPaletteFile(path, &size);
    if (file == nullptr) {
        return;
    }
    const PaletteReadResult read = ReadPalette(format, {file, size});
    GlobalFree(file);
    if (!read.ok()) {
        ShowError(kNoPalette);
        return;
    }
    // Recorded only now, so a refused file leaves no trace.
    RecordUndo();
    ApplyColors(read.colors);
    MarkPaletteSaved();
}

// The message box keeps its one text; the reason goes to standard error.
void RefuseBmpFile(LPCSTR path, const std::string& reason) {
    std::fprintf(stderr, "k2pal: %s: %s\n", path, reason.empty() ? "cannot read the file" : reason.c_str());
    ShowError(kNoBitmapPalette);
}

void OpenBmpFile(LPCSTR path) {
    DWORD size = 0;
    BYTE* file = ReadWholeFile(path, &size);
    PaletteReadResult read;
    if (file != nullptr) {
        read = ReadPalette(PaletteFormat::Bmp, {file, size});
        GlobalFree(file);
    }
    if (read.bitCount == 0) {  // no picture loaded
        RefuseBmpFile(path, read.error);
        return;
    }
    RecordUndo();
    if (!read.ok()) {
        // A picture that loads but has no 8-bit palette: the undo step stays,
        // and the palette counts as modified from here on.
        RefuseBmpFile(path, read.error);
        return;
    }
    // The entries as they stand, reserved bytes included; a short colour
    // table replaces only the entries it holds.
    MarkPaletteSaved();
    ApplyColors(read.colors);
}

// The palettes of other drawing tools: a refusal names its reason, and only
// a palette that fits changes anything.
void OpenOtherPalette(LPCSTR path, PaletteFormat format) {
    DWORD size = 0;
    BYTE* file = ReadPaletteFile(path, &size);
    if (file == nullptr) {
        return;
    }
    PaletteReadResult read;
    if (size > kLargestPaletteFile) {
        read.error = "the file is too large for a palette";
    } else {
        read = ReadPalette(format, {file, size});
    }
    GlobalFree(file);
    if (!read.ok()) {
        ShowError((std::string(kCannotReadPalette) + read.error).c_str());
        return;
    }
    if (read.colors.size() > kTableEntries) {
        ShowError(("The palette has " + std::to_string(read.colors.size()) + " colours; at most 256 fit").c_str());
        return;
    }
    RecordUndo();
    ApplyColors(read.colors);
    MarkPaletteSaved();
}

// The name is in fileNameBuffer. A failure leaves the previous file as it
// was (the platform replaces it only when the new one is closed whole).
BOOL WritePplFile() {
    HANDLE file = CreateFileA(fileNameBuffer, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(kCannotCreate);
        return FALSE;
    }
    // SceneImage's colour table is kept identical to the working palette.
    FullPalette palette;
    std::copy_n(SceneImage->colorTable, kTableEntries, palette.begin());
    const std::vector<std::uint8_t> triples = WritePpl(palette);
    DWORD count = 0;
    const BOOL written = WriteFile(file, triples.data(), kTripleBytes, &count, nullptr) && count == kTripleBytes;
    const BOOL closed = CloseHandle(file);
    if (!written || !closed) {
        ShowError(kCannotWriteMessage);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int DetectFileType(LPCSTR path) {
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr) {
        return kUnknownFile;
    }
    const char* extension = dot + 1;
    // Only exactly three characters can match; checking the length first
    // keeps a long extension out of the four-byte buffer.
    if (strnlen(extension, 4) != 3) {
        return kUnknownFile;
    }
    char upper[4];
    for (int i = 0; i < 3; ++i) {
        const char c = extension[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[3] = '\0';
    if (std::strcmp(upper, "PPL") == 0) {
        return kPplFile;
    }
    if (std::strcmp(upper, "PCX") == 0) {
        return kPcxFile;
    }
    if (std::strcmp(upper, "BMP") == 0) {
        return kBmpFile;
    }
    return kUnknownFile;
}

void OpenPaletteFile(LPCSTR path) {
    switch (DetectFileType(path)) {
    case kPplFile:
        OpenGamePalette(path, PaletteFormat::Ppl);
        return;
    case kPcxFile:
        OpenGamePalette(path, PaletteFormat::Pcx);
        return;
    case kBmpFile:
        OpenBmpFile(path);
        return;
    default:
        break;
    }
    // The extension is the text after the last ".", as for the game's types.
    if (const auto other = FormatFromExtension(path)) {
        OpenOtherPalette(path, *other);
        return;
    }
    ShowError(kUnsupportedType);
}

int SavePaletteFile() {
    if (!ChooseSaveFile(kSavePaletteFilter, "ppl")) {
        return 0;
    }
    if (!WritePplFile()) {
        return 0;
    }
    MarkPaletteSaved();
    return 1;
}

void OpenPaletteCommand() {
    if (ChooseOpenFile(kOpenPaletteFilter)) {
        OpenPaletteFile(fileNameBuffer);
    }
}

void OpenDroppedFiles(HDROP drop) {
    constexpr UINT kCountQuery = 0xFFFFFFFF;
    const UINT count = DragQueryFileA(drop, kCountQuery, nullptr, 0);
    LPSTR path = nullptr;
    if (count > 0) {
        const UINT length = DragQueryFileA(drop, count - 1, nullptr, 0);
        path = static_cast<LPSTR>(GlobalAlloc(GMEM_FIXED, SIZE_T{length} + 1));
        if (path != nullptr) {
            DragQueryFileA(drop, count - 1, path, length + 1);
        }
    }
    // Released before opening: the open may show a message and run its loop.
    DragFinish(drop);
    if (path != nullptr) {
        OpenPaletteFile(path);
        GlobalFree(path);
    }
}

BYTE* ReadWholeFile(LPCSTR path, DWORD* size) {
    *size = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    DWORD sizeHigh = 0;
    const DWORD length = GetFileSize(file, &sizeHigh);
    if (length == INVALID_FILE_SIZE || sizeHigh != 0 || length > kMaxPaletteFileBytes) {
        CloseHandle(file);
        return nullptr;
    }
    // An empty file still gets a block of its own, so that its caller can tell
    // it from one that could not be read.
    auto* buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, length != 0 ? length : 1));
    if (buffer == nullptr) {
        CloseHandle(file);
        return nullptr;
    }
    // A file that shrank after its size was taken would leave bytes unread.
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, length, &read, nullptr);
    CloseHandle(file);
    if (!ok || read != length) {
        GlobalFree(buffer);
        return nullptr;
    }
    *size = length;
    return buffer;
}
