#include "files/palette_files.h"

#include <cstring>

#include "bitmap/bitmap_image.h"
#include "files/file_dialog.h"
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
constexpr char kCannotCreate[] = "Could not create the file";

// The whole file when it holds at least one palette's 768 bytes; otherwise
// null, with the reason shown, and nothing has changed.
BYTE* ReadPaletteFile(LPCSTR path, DWORD* size) {
    BYTE* file = ReadWholeFile(path, size);
    if (file == nullptr) {
        ShowError(kCannotRead);
        return nullptr;
    }
    if (*size < kTripleBytes) {
        GlobalFree(file);
        ShowError(kNoPalette);
        return nullptr;
    }
    return file;
}

void ApplyTriples(const BYTE* triples) {
    DWORD* table = TriplesToTable(triples);
    if (table == nullptr) {
        return;
    }
    ApplyPalette(table);
    GlobalFree(table);
}

void OpenPplFile(LPCSTR path) {
    // Read before recording the undo step, so a refused file leaves no trace.
    DWORD size = 0;
    BYTE* file = ReadPaletteFile(path, &size);
    if (file == nullptr) {
        return;
    }
    RecordUndo();
    DecodePplTriples(file);  // bytes after the first 768 are ignored
    ApplyTriples(file);
    GlobalFree(file);
    MarkPaletteSaved();
}

void OpenPcxFile(LPCSTR path) {
    DWORD size = 0;
    BYTE* file = ReadPaletteFile(path, &size);
    if (file == nullptr) {
        return;
    }
    RecordUndo();
    // The palette is the file's last 768 bytes, whatever its header says.
    BYTE* triples = file + (size - kTripleBytes);
    SwapTripleOrder(triples);
    ApplyTriples(triples);
    GlobalFree(file);
    MarkPaletteSaved();
}

void OpenBmpFile(LPCSTR path) {
    BitmapImage* bitmap = LoadBitmapFile(path);
    if (bitmap == nullptr) {
        ShowError(kNoBitmapPalette);
        return;
    }
    RecordUndo();
    if (bitmap->bitCount != 8) {
        // The undo step stays: the palette counts as modified from here on.
        FreeBitmap(bitmap);
        ShowError(kNoBitmapPalette);
        return;
    }
    MarkPaletteSaved();
    ApplyPalette(bitmap->colorTable);  // the 256 entries as they stand, reserved bytes included
    FreeBitmap(bitmap);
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
    BYTE* triples = TableToTriples(SceneImage->colorTable);
    BOOL written = FALSE;
    DWORD count = 0;
    if (triples != nullptr) {
        EncodePplTriples(triples);
        written = WriteFile(file, triples, kTripleBytes, &count, nullptr) && count == kTripleBytes;
        GlobalFree(triples);
    }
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
        OpenPplFile(path);
        break;
    case kPcxFile:
        OpenPcxFile(path);
        break;
    case kBmpFile:
        OpenBmpFile(path);
        break;
    default:
        ShowError(kUnsupportedType);
        break;
    }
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

void SwapTripleOrder(BYTE* triples) {
    for (DWORD i = 0; i < kTripleBytes; i += 3) {
        const BYTE first = triples[i];
        triples[i] = triples[i + 2];
        triples[i + 2] = first;
    }
}

void DecodePplTriples(BYTE* triples) {
    SwapTripleOrder(triples);
    // 6 bits per channel up to 8, kept to 8 bits: a byte above 63 wraps.
    for (DWORD i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<BYTE>(triples[i] * 4);
    }
}

void EncodePplTriples(BYTE* triples) {
    SwapTripleOrder(triples);
    for (DWORD i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<BYTE>(triples[i] >> 2);
    }
}

DWORD* TriplesToTable(const BYTE* triples) {
    auto* table = static_cast<DWORD*>(GlobalAlloc(GMEM_FIXED, kTableEntries * sizeof(DWORD)));
    if (table == nullptr) {
        return nullptr;
    }
    auto* bytes = reinterpret_cast<BYTE*>(table);
    for (DWORD i = 0; i < kTableEntries; ++i) {
        bytes[4 * i] = triples[3 * i];
        bytes[4 * i + 1] = triples[3 * i + 1];
        bytes[4 * i + 2] = triples[3 * i + 2];
        bytes[4 * i + 3] = 0;
    }
    return table;
}

BYTE* TableToTriples(const DWORD* table) {
    auto* triples = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kTripleBytes));
    if (triples == nullptr) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(table);
    for (DWORD i = 0; i < kTableEntries; ++i) {
        triples[3 * i] = bytes[4 * i];
        triples[3 * i + 1] = bytes[4 * i + 1];
        triples[3 * i + 2] = bytes[4 * i + 2];
    }
    return triples;
}
