// Reads little-endian fields from bytes that came from outside. Every read is
// checked against the bytes that exist: a read past the end fails and moves
// nothing, so a reader built on it cannot run off the end of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint8_t> ReadU8() {
        if (Remaining() < 1) {
            return std::nullopt;
        }
        return bytes_[position_++];
    }

    std::optional<std::uint16_t> ReadU16Le() {
        if (Remaining() < 2) {
            return std::nullopt;
        }
        const std::uint16_t value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
        position_ += 2;
        return value;
    }

    std::optional<std::uint32_t> ReadU32Le() {
        if (Remaining() < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | bytes_[position_ + static_cast<std::size_t>(i)];
        }
        position_ += 4;
        return value;
    }

    std::optional<std::int32_t> ReadI32Le() {
        const std::optional<std::uint32_t> value = ReadU32Le();
        if (!value) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

    // The next `count` bytes as a view into the input.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t count) {
        if (Remaining() < count) {
            return std::nullopt;
        }
        const std::span<const std::uint8_t> taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }

    bool Skip(std::size_t count) { return Take(count).has_value(); }

    // Moves to an absolute position; fails (and stays) past the end.
    bool Seek(std::size_t position) {
        if (position > bytes_.size()) {
            return false;
        }
        position_ = position;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};
