// Little-endian fields appended to the bytes of a file being written.
#pragma once

#include <cstdint>
#include <vector>

inline void PutU16le(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

inline void PutU32le(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16le(out, value & 0xFFFFu);
    PutU16le(out, value >> 16);
}

// A four-character tag ("RIFF", "data"), without its terminator.
inline void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }
