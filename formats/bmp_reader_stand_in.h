// Temporary: the outside-BMP reader's interface, until bitmap/ has it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/win32.h"

struct BmpReadResult {
    std::vector<BYTE> fileImage;  // 8-bit: 14 + 40 header bytes, then 256 table entries at 54
    uint32_t tableEntries = 0;    // entries the file itself holds
    int bitCount = 0;
    std::string error;
};
BmpReadResult ReadBmpFile(std::span<const BYTE> bytes);
