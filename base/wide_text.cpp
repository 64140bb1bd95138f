/*
 * NarrowFromSystem joins a high surrogate with the low one right after it into one code point, and
 * hands every other unit to AppendUtf8 unchanged. WidenForSystem decodes one UTF-8 sequence at a
 * time and appends each code point with AppendUtf16. It moves its result into the caller's string
 * only when every sequence decoded.
 */
#include "base/wide_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string NarrowFromSystem(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            const std::uint32_t low = units[++i];
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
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
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t code = 0;
        // A zero byte is turned into length 0 before decoding, the same value that marks a failed
        // sequence.
        const int length = p[i] == 0 ? 0 : DecodeUtf8(p + i, bytes.size() - i, &code, true);
        if (length == 0) return false;
        AppendUtf16(out, code);
        i += static_cast<std::size_t>(length);
    }
    *units = std::move(out);
    return true;
}

