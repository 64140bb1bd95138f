#include "files/palette_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/file_bytes.h"
#include "files/file_dialog.h"
#include "formats/palette_formats.h"
#include "formats/ppl_triples.h"
#include "palette/propagation.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "shell/services.h"

namespace {

constexpr int kUnknownFile = 0;
constexpr int kBmpFile = 3;

// Files bigger than this are no palette file the editor knows; refusing them
// early keeps a mistaken choice from taking the memory of the whole file.
constexpr std::uint64_t kMaxPaletteFileBytes = std::uint64_t{1} << 30;

constexpr char kUnsupportedType[] = "Unsupported file type";
constexpr char kNoBitmapPalette[] = "File does not contain an 8 bit palette";
constexpr char kNoPalette[] = "File does not contain a palette";
constexpr char kCannotRead[] = "Could not read the file";
constexpr char kCannotReadPalette[] = "Could not read the palette: ";
constexpr char kNoMemory[] = "Not enough memory to open the palette";

HANDLE OpenForReading(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The file's length in bytes, or -1 when it cannot be opened or measured.
long long FileLength(LPCSTR path) {
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    CloseHandle(file);
    if (low == INVALID_FILE_SIZE) {
        return -1;
    }
    return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
}

// At most 768 bytes of a file into `part`: its first ones, or with `fromEnd`
// its last ones, reached by seeking so that nothing before them is read.
// The count read (fewer for a shorter file), or why the file cannot be
// opened, measured, positioned or read.
Result<std::size_t> ReadFilePart(LPCSTR path, BYTE (&part)[kTripleBytes], bool fromEnd) {
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail("cannot open the file");
    }
    DWORD wanted = kTripleBytes;
    if (fromEnd) {
        DWORD high = 0;
        const DWORD low = GetFileSize(file, &high);
        const unsigned long long length = (static_cast<unsigned long long>(high) << 32) | low;
        if (low == INVALID_FILE_SIZE) {
            CloseHandle(file);
            return Fail("its size cannot be read");
        }
        if (length > kTripleBytes) {
            const unsigned long long start = length - kTripleBytes;
            const auto startLow = static_cast<DWORD>(start & 0xFFFFFFFFu);
            LONG startHigh = static_cast<LONG>(start >> 32);
            const DWORD moved = SetFilePointer(file, static_cast<LONG>(startLow), &startHigh, FILE_BEGIN);
            // A successful move reports the position asked for.
            if (moved != startLow || static_cast<DWORD>(startHigh) != static_cast<DWORD>(start >> 32)) {
                CloseHandle(file);
                return Fail("cannot reach the file's last bytes");
            }
        } else {
            wanted = static_cast<DWORD>(length);
        }
    }
    DWORD read = 0;
    const BOOL ok = ReadFile(file, part, wanted, &read, nullptr);
    CloseHandle(file);
    if (!ok) {
        return Fail("cannot read the file");
    }
    return std::size_t{read};
}

// The working palette with its first entries replaced by `colors` (at most 256).
void ApplyColors(const PaletteColors& colors) {
    DWORD table[kTableEntries];
    std::memcpy(table, SwatchImage->colorTable, sizeof table);
    std::copy_n(colors.begin(), std::min<std::size_t>(colors.size(), kTableEntries), table);
    ApplyPalette(table);
}

// The undo step of an open. Without memory for it the open stops: the
// palette, the history and the modified flag stay as they were.
bool RecordOpenUndo() {
    const int modifiedBefore = paletteModified;
    if (RecordUndo()) {
        return true;
    }
    RestorePaletteModified(modifiedBefore);
    ShowError(kNoMemory);
    return false;
}

// .ppl and .pcx: a file too short for a palette keeps the game's one message.
void OpenGamePalette(LPCSTR path, PaletteFormat format) {
    BYTE triples[kTripleBytes];
    const Result<std::size_t> got = ReadFilePart(path, triples, format == PaletteFormat::Pcx);
    if (!got) {
        ShowError(kCannotRead);
        return;
    }
    const Result<PaletteColors> read = ReadPalette(format, {triples, *got});
    if (!read) {
        ShowError(kNoPalette);
        return;
    }
    // Recorded only now, so a refused file leaves no trace.
    if (!RecordOpenUndo()) {
        return;
    }
    ApplyColors(*read);
    MarkPaletteSaved();
}

// The message box keeps its one text; the reason goes to standard error.
void RefuseBmpFile(LPCSTR path, const std::string& reason) {
    std::fprintf(stderr, "k2pal: %s: %s\n", path, reason.c_str());
    ShowError(kNoBitmapPalette);
}

Result<BmpPalette> ReadBmpPaletteFile(LPCSTR path) {
    const Result<Bytes> file = ReadFileBytes(path, kMaxPaletteFileBytes);
    if (!file) {
        return file.error();
    }
    return ReadBmpPalette(*file);
}

void OpenBmpFile(LPCSTR path) {
    const Result<BmpPalette> read = ReadBmpPaletteFile(path);
    if (!read) {  // no picture loaded
        RefuseBmpFile(path, read.reason());
        return;
    }
    if (!RecordOpenUndo()) {
        return;
    }
    if (read->bitCount != 8) {
        // A picture that loads but has no 8-bit palette: the undo step stays,
        // and the palette counts as modified from here on.
        RefuseBmpFile(path, "not an 8-bit picture (" + std::to_string(read->bitCount) + " bits per pixel)");
        return;
    }
    // The entries as they stand, reserved bytes included; a short colour
    // table replaces only the entries it holds.
    MarkPaletteSaved();
    ApplyColors(read->colors);
}

// The palettes of other drawing tools: a refusal names its reason, and only
// a palette that fits changes anything.
void OpenOtherPalette(LPCSTR path, PaletteFormat format) {
    if (const long long length = FileLength(path); length > static_cast<long long>(kLargestPaletteFile)) {
        ShowError((std::string(kCannotReadPalette) + "the file is too large for a palette").c_str());
        return;
    }
    const Result<Bytes> file = ReadFileBytes(path, kLargestPaletteFile);
    if (!file) {
        ShowError(kCannotRead);
        return;
    }
    const Result<PaletteColors> read = ReadPalette(format, *file);
    if (!read) {
        ShowError((std::string(kCannotReadPalette) + read.reason()).c_str());
        return;
    }
    if (read->size() > kTableEntries) {
        ShowError(("The palette has " + std::to_string(read->size()) + " colours; at most 256 fit").c_str());
        return;
    }
    if (!RecordOpenUndo()) {
        return;
    }
    ApplyColors(*read);
    MarkPaletteSaved();
}

// The name is in fileNameBuffer. A failure leaves the previous file as it
// was (the platform replaces it only when the new one is closed whole).
BOOL WritePplFile() {
    HANDLE file = CreateFileA(fileNameBuffer, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(kCannotCreateMessage);
        return FALSE;
    }
    // The working palette itself: SceneImage carries the scene's own table
    // until the first palette change.
    FullPalette palette;
    std::copy_n(SwatchImage->colorTable, kTableEntries, palette.begin());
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
    // The game's own types, in the list's order (PPL, PCX, BMP).
    for (const PaletteFormatInfo* info : PaletteFormats()) {
        // Only three-letter extensions fit the buffer the type is told by.
        if (info->gameType == kUnknownFile || std::strlen(info->extension) != 3) {
            continue;
        }
        char known[4] = {};
        for (int i = 0; i < 3; ++i) {
            const char c = info->extension[i];
            known[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (std::strcmp(upper, known) == 0) {
            return info->gameType;
        }
    }
    return kUnknownFile;
}

void OpenPaletteFile(LPCSTR path) {
    if (const int type = DetectFileType(path); type != kUnknownFile) {
        // The game's types read as it reads them; the extension names the format.
        const PaletteFormat format = *FormatFromExtension(path);
        if (type == kBmpFile) {
            OpenBmpFile(path);
        } else {
            OpenGamePalette(path, format);
        }
        return;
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
    std::vector<char> path;
    if (count > 0) {
        const UINT length = DragQueryFileA(drop, count - 1, nullptr, 0);
        path.resize(SIZE_T{length} + 1);
        DragQueryFileA(drop, count - 1, path.data(), length + 1);
    }
    // Released before opening: the open may show a message and run its loop.
    DragFinish(drop);
    if (!path.empty()) {
        OpenPaletteFile(path.data());
    }
}

BYTE* ReadWholeFile(LPCSTR path, DWORD* size, DWORD maxBytes) {
    *size = 0;
    const Result<Bytes> file = ReadFileBytes(path, maxBytes);
    if (!file) {
        return nullptr;
    }
    // An empty file still gets a block of its own, so that its caller can tell
    // it from one that could not be read.
    auto* buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, file->empty() ? 1 : file->size()));
    if (buffer == nullptr) {
        return nullptr;
    }
    std::copy(file->begin(), file->end(), buffer);
    *size = static_cast<DWORD>(file->size());
    return buffer;
}
