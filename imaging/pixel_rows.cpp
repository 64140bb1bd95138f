/*
 * Turns stored pixel rows into 8-bit RGBA bytes, and packed 1- or 4-bit indices into one byte
 * each. Each public function first runs a vector routine where the build targets x86 and the
 * processor has the needed instructions. That routine converts a leading run of the row and
 * returns how many pixels it did. The plain loop then finishes from that count, so both paths must
 * give the same bytes. The SSSE3 and AVX2 checks are made once and kept in function statics.
 */
#include "imaging/pixel_rows.h"

#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// This one macro gates both the SSE2/SSSE3 and the AVX2 code; those functions carry target
// attributes, so the rest of the build needs no extra instruction-set flags.
#define K2PAL_PIXEL_ROWS_SSSE3 1
#endif

namespace pixel_rows {

namespace {

// Exchanges the lowest and third bytes, keeps the middle one and clears the top one; e.g.
// 0x44112233 gives 0x00332211.
std::uint32_t SwapRedBlue(std::uint32_t bgr) { return ((bgr >> 16) & 0xFF) | (bgr & 0xFF00) | ((bgr & 0xFF) << 16); }

void FromBgrPlain(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + 3 * x;
        out[4 * x] = p[2];
        out[4 * x + 1] = p[1];
        out[4 * x + 2] = p[0];
        out[4 * x + 3] = 255;
    }
}

void FromBgraPlain(const std::uint8_t* row, std::size_t width, bool alpha, std::uint8_t* out) {
    // Exactly one of keep and opaque is nonzero: either the fourth byte passes through, or the top
    // byte is forced to 255.
    const std::uint32_t keep = alpha ? 0xFF000000u : 0u;
    const std::uint32_t opaque = alpha ? 0u : 0xFF000000u;
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, row + 4 * x, 4);
        // A little-endian load puts blue in the low byte; after the swap, storing the word back
        // writes red first.
        const std::uint32_t rgba = SwapRedBlue(word) | (word & keep) | opaque;
        std::memcpy(out + 4 * x, &rgba, 4);
    }
}

// Whole bytes first, so the shifts are constants the compiler can unroll.
template <int Bits>
void UnpackBits(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    constexpr std::size_t kPerByte = 8 / Bits;
    constexpr unsigned kMask = (1u << Bits) - 1;
    // Pixels are taken from the high bits first. E.g. Bits 4 and width 5 give whole = 2, covering
    // pixels 0 to 3, and pixel 4 comes from the high nibble of row[2].
    const std::size_t whole = width / kPerByte;
    for (std::size_t i = 0; i < whole; ++i) {
        const unsigned byte = row[i];
        for (std::size_t k = 0; k < kPerByte; ++k) {
            out[i * kPerByte + k] = static_cast<std::uint8_t>((byte >> (8 - Bits * (k + 1))) & kMask);
        }
    }
    // This runs only when width is not a multiple of kPerByte, and then reads just the one partial
    // byte.
    for (std::size_t x = whole * kPerByte; x < width; ++x) {
        out[x] = static_cast<std::uint8_t>((row[whole] >> (8 - Bits * (x % kPerByte + 1))) & kMask);
    }
}

// Repeats the `bits` low bits of `value` through 8 bits (5 bits: v << 3 | v >> 2).
unsigned Widen(unsigned value, int bits) {
    // Places copies of the value from the top down, shifting right once a copy would start below
    // bit 0. E.g. 5 bits of 22: 22 << 3 = 176, then 22 >> 2 = 5, giving 181; 1 bit of 1 gives 255.
    unsigned wide = 0;
    for (int at = 8 - bits; at > -bits; at -= bits) {
        wide |= at >= 0 ? value << at : value >> -at;
    }
    return wide & 0xFF;
}

void FromWords16Plain(const std::uint8_t* row, std::size_t width, const Channel16 (&channels)[4], std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned pixel = row[2 * x] | (unsigned{row[2 * x + 1]} << 8);
        for (int c = 0; c < 4; ++c) {
            const Channel16& channel = channels[c];
            // A missing channel gives 0 for colour and 255 for alpha, the same values Widen8 gives
            // when Bits is 0.
            out[4 * x + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
                channel.bits == 0 ? (c == 3 ? 255 : 0) : Widen((pixel & channel.mask) >> channel.shift, channel.bits));
        }
    }
}

#ifdef K2PAL_PIXEL_ROWS_SSSE3
// One channel of eight pixels at `Shift` with `Bits` bits (1 to 8, or 0
// for none), widened to 8 bits in 16-bit lanes; the constants let the
// compiler unroll the repetition into a few shifts.
template <int Shift, int Bits, bool Alpha>
__m128i Widen8(__m128i pixels) {
    if constexpr (Bits == 0) {
        return _mm_set1_epi16(Alpha ? 255 : 0);
    } else {
        const __m128i value = _mm_and_si128(_mm_srli_epi16(pixels, Shift), _mm_set1_epi16((1 << Bits) - 1));
        if constexpr (Bits == 1) {
            // A single bit times 255 gives 0 or 255, the same as repeating it eight times.
            return _mm_mullo_epi16(value, _mm_set1_epi16(255));
        } else {
            // The terms follow the same sequence as Widen, and every result stays below 256 in its
            // 16-bit lane, so the unsigned saturating pack that follows never clips.
            __m128i wide = _mm_slli_epi16(value, 8 - Bits);
            for (int at = 8 - 2 * Bits; at > -Bits; at -= Bits) {
                wide = _mm_or_si128(wide, at >= 0 ? _mm_slli_epi16(value, at) : _mm_srli_epi16(value, -at));
            }
            return wide;
        }
    }
}

// Eight pixels a step with SSE2, which every x86-64 processor has, for one
// layout of the channels (shift and bits of red, green, blue, alpha).
template <int RS, int RB, int GS, int GB, int BS, int BB, int AS, int AB>
std::size_t FromWords16Layout(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        // Sixteen bytes are eight little-endian pixels; the loop bound keeps the load within the
        // row's 2 * width bytes.
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x));
        // The pack puts the eight red values in the low half and the eight green values in the
        // high half; blue and alpha are packed the same way.
        const __m128i rg = _mm_packus_epi16(Widen8<RS, RB, false>(pixels), Widen8<GS, GB, false>(pixels));
        const __m128i ba = _mm_packus_epi16(Widen8<BS, BB, false>(pixels), Widen8<AS, AB, true>(pixels));
        const __m128i rgPairs = _mm_unpacklo_epi8(rg, _mm_srli_si128(rg, 8));  // r0 g0 r1 g1 ...
        const __m128i baPairs = _mm_unpacklo_epi8(ba, _mm_srli_si128(ba, 8));
        // Interleaving the (r, g) pairs with the (b, a) pairs gives r g b a for pixels 0 to 3,
        // then pixels 4 to 7 from the high halves: 32 bytes in all.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_unpacklo_epi16(rgPairs, baPairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), _mm_unpackhi_epi16(rgPairs, baPairs));
    }
    // The count is a multiple of eight, so the plain loop receives at most seven pixels.
    return x;
}

bool Is(const Channel16 (&c)[4], std::initializer_list<int> layout) {
    const int* v = layout.begin();
    for (int i = 0; i < 4; ++i) {
        // Each layout entry is a shift and bit-count pair; e.g. shift 11 with 5 bits needs mask
        // 0xF800. A channel with 0 bits matches on width alone.
        const unsigned contiguous = ((1u << v[2 * i + 1]) - 1) << v[2 * i];
        if (c[i].bits != v[2 * i + 1] || (c[i].bits != 0 && (c[i].shift != v[2 * i] || c[i].mask != contiguous))) {
            return false;
        }
    }
    return true;
}

// The layouts writers use; others go pixel by pixel.
std::size_t FromWords16Sse2(const std::uint8_t* row, std::size_t width, const Channel16 (&c)[4], std::uint8_t* out) {
    // The layouts are 5-6-5, 5-5-5 with the top bit unused, 1-5-5-5 with alpha, 4-4-4-4, and 4-4-4
    // without alpha. Any other layout returns 0, so the plain loop does the whole row.
    if (Is(c, {11, 5, 5, 6, 0, 5, 0, 0})) return FromWords16Layout<11, 5, 5, 6, 0, 5, 0, 0>(row, width, out);
    if (Is(c, {10, 5, 5, 5, 0, 5, 0, 0})) return FromWords16Layout<10, 5, 5, 5, 0, 5, 0, 0>(row, width, out);
    if (Is(c, {10, 5, 5, 5, 0, 5, 15, 1})) return FromWords16Layout<10, 5, 5, 5, 0, 5, 15, 1>(row, width, out);
    if (Is(c, {8, 4, 4, 4, 0, 4, 12, 4})) return FromWords16Layout<8, 4, 4, 4, 0, 4, 12, 4>(row, width, out);
    if (Is(c, {8, 4, 4, 4, 0, 4, 0, 0})) return FromWords16Layout<8, 4, 4, 4, 0, 4, 0, 0>(row, width, out);
    return 0;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Eight lookups a step.
__attribute__((target("avx2"))) std::size_t ColourAvx2(const std::uint8_t* indices, std::size_t width,
                                                       const std::uint32_t (&lookup)[256], std::uint8_t* out) {
    std::size_t x = 0;
    const int* table = reinterpret_cast<const int*>(lookup);
    for (; x + 8 <= width; x += 8) {
        // Eight index bytes are zero-extended to 32-bit lanes, and the gather with scale 4 fetches
        // the eight lookup words.
        const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_i32gather_epi32(table, index, 4));
    }
    return x;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// Four pixels a step, from sixteen bytes loaded of which twelve are used:
// only while those sixteen lie inside the row.
__attribute__((target("ssse3"))) std::size_t FromBgrSsse3(const std::uint8_t* row, std::size_t width,
                                                          std::uint8_t* out) {
    // For each of four pixels, the mask takes bytes 2, 1 and 0 (red, green, blue); the -1 entry
    // zeroes the fourth byte, which the OR then sets to 255.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t x = 0;
    // E.g. a width of 6 allows one step, reading bytes 0 to 15 of 18, and leaves pixels 4 and 5 to
    // the plain loop; a width of 5 allows none.
    for (; x + 6 <= width; x += 4) {  // bytes 3x .. 3x + 15 lie within the 3 * width
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_shuffle_epi8(bgr, order), opaque));
    }
    return x;
}

__attribute__((target("ssse3"))) std::size_t FromBgraSsse3(const std::uint8_t* row, std::size_t width, bool alpha,
                                                           std::uint8_t* out) {
    // The fourth byte stays in place; OR-ing zero keeps it as alpha, while 0xFF000000 sets it to
    // 255.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i opaque = _mm_set1_epi32(alpha ? 0 : static_cast<int>(0xFF000000u));
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i bgra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_shuffle_epi8(bgra, order), opaque));
    }
    return x;
}
#endif

}  // namespace

void FromBgr(const std::uint8_t* row, std::size_t width, std::uint8_t* out) {
    // When width - done is zero, the plain loop does nothing; its pointers advance 3 and 4 bytes
    // for each pixel already done.
    std::size_t done = 0;
#ifdef K2PAL_PIXEL_ROWS_SSSE3
    if (HasSsse3()) {
        done = FromBgrSsse3(row, width, out);
    }
#endif
    FromBgrPlain(row + 3 * done, width - done, out + 4 * done);
}

void FromBgra(const std::uint8_t* row, std::size_t width, bool alpha, std::uint8_t* out) {
    std::size_t done = 0;
#ifdef K2PAL_PIXEL_ROWS_SSSE3
    if (HasSsse3()) {
        done = FromBgraSsse3(row, width, alpha, out);
    }
#endif
    FromBgraPlain(row + 4 * done, width - done, alpha, out + 4 * done);
}

void Unpack(const std::uint8_t* row, int bitCount, std::size_t width, std::uint8_t* out) {
    if (bitCount == 8) {
        // Any bit count other than 8 or 4 is unpacked as 1 bit.
        std::memcpy(out, row, width);
    } else if (bitCount == 4) {
        UnpackBits<4>(row, width, out);
    } else {
        UnpackBits<1>(row, width, out);
    }
}

void FromWords16(const std::uint8_t* row, std::size_t width, const Channel16 (&channels)[4], std::uint8_t* out) {
    std::size_t done = 0;
#ifdef K2PAL_PIXEL_ROWS_SSSE3
    // No processor check precedes this SSE2 path; it runs whenever the macro is defined.
    done = FromWords16Sse2(row, width, channels, out);
#endif
    FromWords16Plain(row + 2 * done, width - done, channels, out + 4 * done);
}

void Colour(const std::uint8_t* indices, std::size_t width, const std::uint32_t (&lookup)[256], std::uint8_t* out) {
    std::size_t x = 0;
#ifdef K2PAL_PIXEL_ROWS_SSSE3
    if (HasAvx2()) {
        x = ColourAvx2(indices, width, lookup, out);
    }
#endif
    // The remaining pixels (all of them without AVX2) copy each lookup word's bytes as they are
    // stored.
    for (; x < width; ++x) {
        std::memcpy(out + 4 * x, &lookup[indices[x]], 4);
    }
}

}  // namespace pixel_rows
