// A whole file read through the platform's file calls (CreateFileA,
// GetFileSize, ReadFile), bounded by the one rule every reader here keeps.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "base/whole_file.h"
#include "platform/win32.h"

// The file's bytes, owned; a reason when it cannot be opened, measured or
// read whole, or is longer than `limit` (then nothing is allocated or read).
Result<Bytes> ReadFileBytes(LPCSTR path, std::uint64_t limit);
