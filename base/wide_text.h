// UTF-8 and UTF-16 at the boundary with a system whose own strings are
// UTF-16. Names that come from the system may hold unpaired surrogates (the
// system does not forbid them); they travel as their three-byte forms, so
// every name the system gives comes back to the very same units.
#pragma once

#include <string>
#include <string_view>

// UTF-16 units to UTF-8 bytes; an unpaired surrogate becomes its own
// three-byte sequence (0xED 0xA0..0xBF ..).
std::string NarrowFromSystem(std::u16string_view units);

// UTF-8 bytes to UTF-16 units, the three-byte forms of surrogates included.
// False for bytes that are not UTF-8 (overlong forms, code points past
// U+10FFFF, cut sequences) and for an embedded zero: such a name cannot
// name a file, and guessing another one could open the wrong file.
bool WidenForSystem(std::string_view bytes, std::u16string* units);

