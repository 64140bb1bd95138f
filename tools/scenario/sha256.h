// SHA-256 of a byte string, as 64 lower-case hexadecimal digits; the
// runner's `expect file` compares written files by it.
#pragma once

#include <cstddef>
#include <string>

namespace scenario {

std::string Sha256Hex(const void* data, std::size_t length);

}  // namespace scenario
