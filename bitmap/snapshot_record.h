// A record over a snapshot of a picture, so that the picture operations
// (SetColorTable, BlitIndexed, ...) can read or change the snapshot in place
// instead of restoring it into the picture first.
#pragma once

#include "bitmap/bitmap_image.h"

// `snapshot` must be a copy of `image`'s file image (SnapshotImage): its
// fields then lie at the same offsets as the picture's own.
inline BitmapImage SnapshotRecord(const BitmapImage& image, BYTE* snapshot) {
    const auto at = [&](const void* field) {
        return snapshot + (static_cast<const BYTE*>(field) - image.fileImage);
    };
    BitmapImage record = image;
    record.fileImage = snapshot;
    record.infoHeader = reinterpret_cast<BITMAPINFOHEADER*>(at(image.infoHeader));
    record.colorTable = image.colorTable != nullptr ? reinterpret_cast<DWORD*>(at(image.colorTable)) : nullptr;
    record.pixels = at(image.pixels);
    return record;
}
