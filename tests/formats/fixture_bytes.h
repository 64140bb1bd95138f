// The bytes of a committed fixture under tests/formats/fixtures/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Uses EXPECT_TRUE rather than ASSERT, which needs a void function; a missing fixture records a
// failure and yields no bytes.
inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(K2PAL_SOURCE_DIR) + "/tests/formats/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
