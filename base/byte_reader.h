// A bounded reader over the bytes of an outside file: every read checks what
// is left, so no reader can run past the end whatever the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    // Each returns false, and moves nowhere, when fewer bytes are left than it needs.
    bool take(std::size_t count, std::span<const std::uint8_t>* out) {
        if (count > remaining()) {
            return false;
        }
        *out = bytes_.subspan(position_, count);
        position_ += count;
        return true;
    }
    bool skip(std::size_t count) {
        std::span<const std::uint8_t> ignored;
        return take(count, &ignored);
    }
    bool read_u8(std::uint8_t* value) {
        std::span<const std::uint8_t> b;
        if (!take(1, &b)) {
            return false;
        }
        *value = b[0];
        return true;
    }
    bool read_u16le(std::uint16_t* value) {
        std::span<const std::uint8_t> b;
        if (!take(2, &b)) {
            return false;
        }
        *value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool read_u16be(std::uint16_t* value) {
        std::span<const std::uint8_t> b;
        if (!take(2, &b)) {
            return false;
        }
        *value = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    bool read_u32le(std::uint32_t* value) {
        std::span<const std::uint8_t> b;
        if (!take(4, &b)) {
            return false;
        }
        *value = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                 (std::uint32_t(b[3]) << 24);
        return true;
    }
    // Moves to an absolute position; false, moving nowhere, past the end.
    bool seek(std::size_t position) {
        if (position > bytes_.size()) {
            return false;
        }
        position_ = position;
        return true;
    }
    // True when the next bytes are exactly `tag` (its length without the
    // terminator); consumes them only then.
    template <std::size_t N>
    bool match(const char (&tag)[N]) {
        constexpr std::size_t length = N - 1;
        if (length > remaining()) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (bytes_[position_ + i] != static_cast<std::uint8_t>(tag[i])) {
                return false;
            }
        }
        position_ += length;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
