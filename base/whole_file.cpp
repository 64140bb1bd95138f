/*
 * ReadWhole picks one of two private readers. With a reported size, it refuses anything past the
 * limit or past SIZE_MAX, allocates exactly that many bytes once, and fills them through
 * ReadExactly. Without a size, ReadToEnd grows a vector one piece at a time. ReadExactly calls the
 * caller's ReadSome until its span is full, and takes a zero-byte read as an early end.
 */
#include "base/whole_file.h"

#include <algorithm>

namespace {

// Read in pieces of this size when the length is not known beforehand.
constexpr std::size_t kPiece = std::size_t{64} << 10;

Result<Bytes> ReadKnownSize(const ReadSome& read, std::uint64_t size) {
    Bytes bytes(static_cast<std::size_t>(size));
    if (const Result<void> done = ReadExactly(read, bytes); !done) {
        return done.error();
    }
    return bytes;
}

Result<Bytes> ReadToEnd(const ReadSome& read, const ReadLimit& limit) {
    Bytes bytes;
    // The 64 KiB piece lives on the stack, so the vector grows only by what each read returned.
    std::uint8_t piece[kPiece];
    for (;;) {
        const Result<std::size_t> got = read(piece);
        if (!got) {
            return got.error();
        }
        if (*got == 0) {
            return bytes;
        }
        // The check comes before the insert, so a source of exactly limit.bytes is accepted and
        // one byte more is refused without being stored.
        if (bytes.size() + *got > limit.bytes) {
            return Fail(limit.tooLarge);
        }
        bytes.insert(bytes.end(), piece, piece + *got);
    }
}

}  // namespace

Result<void> ReadExactly(const ReadSome& read, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const Result<std::size_t> got = read(into.subspan(done));
        if (!got) {
            return got.error();
        }
        if (*got == 0) {
            return Fail("the file ended before all of its " + std::to_string(into.size()) + " bytes were read");
        }
        done += *got;
    }
    return Done{};
}

Result<Bytes> ReadWhole(const ReadSome& read, std::optional<std::uint64_t> size, const ReadLimit& limit) {
    if (!size) {
        return ReadToEnd(read, limit);
    }
    if (*size > limit.bytes || *size > SIZE_MAX) {
        return Fail(limit.tooLarge);
    }
    return ReadKnownSize(read, *size);
}
