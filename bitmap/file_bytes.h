// A whole file read through the platform's file calls (CreateFileA,
// GetFileSize, ReadFile), bounded by the one rule every reader here keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "base/result.h"
#include "base/whole_file.h"
#include "platform/win32.h"

// The file's bytes, owned; a reason when it cannot be opened, measured or
// read whole, or is longer than `limit` (then nothing is allocated or read).
Result<Bytes> ReadFileBytes(LPCSTR path, std::uint64_t limit);

// The same into memory of the caller's: `allocate` is asked once, for the
// file's length (within `limit`), and gives the memory or null when there is
// none. The bytes read, in that memory, which stays the caller's even on a
// refusal (it frees what it allocated).
Result<std::span<std::uint8_t>> ReadFileInto(LPCSTR path, std::uint64_t limit,
                                             const std::function<std::uint8_t*(std::size_t)>& allocate);
