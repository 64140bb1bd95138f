// The in-place conversions of the triples.
#include "formats/ppl_triples.h"

void SwapTripleOrder(std::uint8_t* triples) {
    for (std::size_t i = 0; i < kTripleBytes; i += 3) {
        const std::uint8_t first = triples[i];
        triples[i] = triples[i + 2];
        triples[i + 2] = first;
    }
}

void DecodePplTriples(std::uint8_t* triples) {
    SwapTripleOrder(triples);
    // 6 bits per channel up to 8, kept to 8 bits: a byte above 63 wraps.
    for (std::size_t i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<std::uint8_t>(triples[i] * 4);
    }
}

void EncodePplTriples(std::uint8_t* triples) {
    SwapTripleOrder(triples);
    for (std::size_t i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<std::uint8_t>(triples[i] >> 2);
    }
}
