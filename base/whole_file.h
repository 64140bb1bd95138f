// Reading all of a file, or a stream, into memory of its own, never more
// than a limit: the one way every program here reads a whole file. The
// caller supplies the reads (the editor's go through its Win32 subset, the
// converter's through the C library); the bounds are kept here once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

using Bytes = std::vector<std::uint8_t>;

// Fills the front of `into` and says how many bytes it filled: 0 only at the
// end of the source. A failure gives its reason.
using ReadSome = std::function<Result<std::size_t>(std::span<std::uint8_t> into)>;

struct ReadLimit {
    std::uint64_t bytes = 0;  // the most a source may hold
    std::string tooLarge;     // the reason given for a larger one
};

// With `size`, the length the source reports (a file's), a larger one is
// refused before anything is allocated or read, exactly `size` bytes are read
// (in one call unless the source gives fewer at a time), and a source that
// ends before them is refused: it changed while it was read. Without one (a
// pipe), the source is read to its end, refused as soon as it passes the limit.
Result<Bytes> ReadWhole(const ReadSome& read, std::optional<std::uint64_t> size, const ReadLimit& limit);

// Exactly `into.size()` bytes (a length the source reported, checked against
// a limit by the caller) into memory the caller owns, so that a reader can
// keep the bytes where they land; a source that ends before them is refused.
Result<void> ReadExactly(const ReadSome& read, std::span<std::uint8_t> into);
