/*
 * Converts between UTF-16 code units and UTF-8 bytes. NarrowFromSystem never fails: it joins each
 * high surrogate directly followed by a low surrogate into one code point, passes any unpaired
 * surrogate through as its own value, and hands each value to AppendUtf8. WidenForSystem decodes
 * strictly and writes *units only when the whole input decodes; on any bad byte it returns false
 * and leaves *units as it was.
 */
#include "platform/core/wide_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace core {
namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string NarrowFromSystem(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        // A high surrogate pairs only with a low surrogate right after it; e.g. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the low unit.
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            const std::uint32_t low = units[++i];
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(out, unit);  // unpaired surrogates included
        }
    }
    return out;
}

bool WidenForSystem(std::string_view bytes, std::u16string* units) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // An embedded zero byte rejects the whole input.
        if (lead == 0) return false;
        int length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        } else {
            // Reached by continuation bytes 80–BF used as a lead, by C0 and C1, which could only
            // start overlong forms, and by F5–FF.
            return false;
        }
        // A sequence cut off by the end of the input fails instead of reading past it.
        if (bytes.size() - i < static_cast<std::size_t>(length)) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // smallest rejects overlong forms such as E0 80 80 for zero, and the upper bound rejects
        // F4 90 80 80, which decodes to 0x110000.
        if (code < smallest || code > 0x10FFFF) return false;
        // Above the 16-bit range a surrogate pair is emitted: 0x1F600 less 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(length);
    }
    *units = std::move(out);
    return true;
}

}  // namespace core
