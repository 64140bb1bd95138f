// Reading all of a source within a limit: exact at the limit, refused past it
// before anything is read when the size is known, and a source that changes
// while it is read is refused rather than half taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/whole_file.h"

namespace {

// A source over `bytes` that hands out at most `piece` bytes a call.
ReadSome Source(const Bytes& bytes, std::size_t piece, std::size_t* calls) {
    auto position = std::make_shared<std::size_t>(0);
    return [&bytes, piece, calls, position](std::span<std::uint8_t> into) -> Result<std::size_t> {
        ++*calls;
        const std::size_t count = std::min({into.size(), piece, bytes.size() - *position});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*position), count, into.begin());
        *position += count;
        return count;
    };
}

TEST(ReadWhole, KeepsTheLimitExactly) {
    const ReadLimit limit{100, "too large"};
    struct Case {
        const char* name;
        std::size_t length;
        bool sized;        // the source reports its size
        std::size_t piece;
        bool read;
    };
    const Case cases[] = {
        {"empty, sized", 0, true, 7, true},
        {"one byte short, sized", 99, true, 7, true},
        {"exactly the limit, sized", 100, true, 1000, true},
        {"one byte more, sized", 101, true, 1000, false},
        {"empty, to the end", 0, false, 7, true},
        {"one byte short, to the end", 99, false, 7, true},
        {"exactly the limit, to the end", 100, false, 1000, true},
        {"one byte more, to the end", 101, false, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(c.length);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 31);
        }
        std::size_t calls = 0;
        const std::optional<std::uint64_t> size = c.sized ? std::optional<std::uint64_t>(c.length) : std::nullopt;
        const Result<Bytes> read = ReadWhole(Source(bytes, c.piece, &calls), size, limit);
        if (!c.read) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.reason(), "too large");
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.reason();
        EXPECT_EQ(*read, bytes);
    }
}

TEST(ReadWhole, ASizedSourceIsReadAtOnceAndNotPastItsSize) {
    const Bytes bytes(5000, 0x42);
    std::size_t calls = 0;
    const Result<Bytes> read = ReadWhole(Source(bytes, SIZE_MAX, &calls), 4000, {8000, "too large"});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), 4000u);
    EXPECT_EQ(calls, 1u);

    // Past the limit nothing is read at all.
    calls = 0;
    EXPECT_FALSE(ReadWhole(Source(bytes, SIZE_MAX, &calls), 5000, {4999, "too large"}).ok());
    EXPECT_EQ(calls, 0u);
}

TEST(ReadWhole, ASourceThatEndsEarlyOrFailsIsRefused) {
    const Bytes bytes(10, 1);
    std::size_t calls = 0;
    const Result<Bytes> shrunk = ReadWhole(Source(bytes, 3, &calls), 11, {100, "too large"});
    ASSERT_FALSE(shrunk.ok());
    EXPECT_EQ(shrunk.reason(), "the file ended before all of its 11 bytes were read");

    const ReadSome failing = [](std::span<std::uint8_t>) -> Result<std::size_t> { return Fail("disk on fire"); };
    for (const std::optional<std::uint64_t> size : {std::optional<std::uint64_t>(4), std::optional<std::uint64_t>()}) {
        const Result<Bytes> read = ReadWhole(failing, size, {100, "too large"});
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.reason(), "disk on fire");
    }
}

}  // namespace
