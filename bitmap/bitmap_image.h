// A picture held in memory as a complete BMP file image, and the operations
// on it. The record's fields point into the file image, which can be written
// to disk unchanged, handed to StretchDIBits as it stands, and edited in place.
// Rows are numbered as they are stored: row 0 is the bottom row of a
// bottom-up picture.
#pragma once

#include "base/result.h"
#include "platform/win32.h"

struct BitmapImage {
    BYTE* fileImage;                // byte 0 of the file image, the "B" of "BM"
    BITMAPINFOHEADER* infoHeader;   // fileImage + 14; with the colour table, the BITMAPINFO
    DWORD* colorTable;              // 2 to the power bitCount entries, or null above 8 bits
    BYTE* pixels;                   // right after the colour table (bfOffBits is not used)
    LONG width;
    LONG height;
    DWORD bitCount;
    DWORD stride;                   // (bfSize - bfOffBits) / biHeight
    DWORD colorUse;                 // always DIB_RGB_COLORS
    DWORD fileSize;                 // bfSize: what save, snapshot and restore move
};

// A whole palette: 256 colour-table values (0x00RRGGBB), 1024 bytes.
using PaletteSnapshot = DWORD*;
constexpr DWORD kPaletteBytes = 1024;

// Builds a record over a file image without checking more than "BM": meant
// for the pictures built into the program. Files go through LoadBitmapFile.
BitmapImage* ParseBitmap(BYTE* fileImage);

// Refuses files over this size before reading them.
constexpr DWORD kMaxBitmapFileBytes = 1u << 30;

// Reads the file through ReadBmpFile (imaging/bmp_reader.h): an 8-bit picture
// of any common kind comes out in the one form every picture has here; other
// depths load as they stand when CheckFileImage (imaging/file_image_check.h)
// accepts them. A new record owning its bytes (FreeBitmap releases it), or
// the reason the file cannot be used; the caller decides who hears it.
Result<BitmapImage*> ReadBitmapFile(LPCSTR path);
// The same with the reason dropped: null when the file cannot be used.
BitmapImage* LoadBitmapFile(LPCSTR path);
// How a save ended: the file written, or the step that failed. The caller
// tells the user; the same cause gives the same message for every save.
enum class SaveOutcome { Saved, NotCreated, NotWritten };
// NotWritten when the file could not be written whole or closed.
SaveOutcome SaveBitmapFile(LPCSTR path, const BitmapImage* image);
void FreeBitmap(BitmapImage* image);

BYTE* SnapshotImage(const BitmapImage* image);
void RestoreImage(BitmapImage* image, const BYTE* snapshot);

void SetColorTable(BitmapImage* image, const DWORD* table);
// 256 entries; those a picture of fewer than 8 bits does not have are 0.
PaletteSnapshot CopyColorTable(const BitmapImage* image);
// An index outside the picture's colour table is ignored (GetColor gives 0).
void SetColor(BitmapImage* image, int index, DWORD color);
DWORD GetColor(const BitmapImage* image, int index);

void BlitIndexed(const BitmapImage* source, int sourceX, int sourceY, int width, int height,
                 BitmapImage* destination, int destinationX, int destinationY, int key);
// Only 8-bit pictures are changed: at fewer bits `width` bytes would run past the rows.
void ReplaceIndex(BitmapImage* image, int oldIndex, int newIndex);
// Gives each pixel of an 8-bit picture the index `table` maps its index to,
// in one pass: several ReplaceIndex calls in a row, composed into one table.
void MapIndices(BitmapImage* image, const BYTE (&table)[256]);
int GetPixelIndex(const BitmapImage* image, int x, int y);

// The sizes DrawBitmap hands to StretchDIBits: a source size of 0 is the
// picture's own, then a destination size of 0 is the (resolved) source size.
struct DrawSizes {
    int width;
    int height;
    int sourceWidth;
    int sourceHeight;
};
DrawSizes ResolveDrawSizes(const BitmapImage* image, int width, int height, int sourceWidth,
                           int sourceHeight);

void DrawBitmap(HDC dc, int x, int y, int width, int height, const BitmapImage* image,
                int sourceX, int sourceY, int sourceWidth, int sourceHeight);
