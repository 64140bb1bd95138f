// Line and number handling shared by the text palette formats.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The file's lines without their ends (LF or CR LF), a leading UTF-8 byte
// order mark dropped. A last line without an end counts; an empty tail does not.
std::vector<std::string_view> SplitLines(std::span<const std::uint8_t> bytes);

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view line);

std::string_view TrimBlanks(std::string_view text);

// A plain decimal number of at most `largest`, digits only; nothing otherwise.
std::optional<unsigned> ParseDecimal(std::string_view word, unsigned largest);

// A decimal channel value 0..255.
std::optional<unsigned> ParseChannel(std::string_view word);

// "line N: " for error texts (lines count from 1).
std::string LinePrefix(std::size_t index);
