// The in-place conversions; they need no memory of their own, so the
// converter uses them without the platform's allocator.
#include "formats/ppl_triples.h"

void SwapTripleOrder(BYTE* triples) {
    for (DWORD i = 0; i < kTripleBytes; i += 3) {
        const BYTE first = triples[i];
        triples[i] = triples[i + 2];
        triples[i + 2] = first;
    }
}

void DecodePplTriples(BYTE* triples) {
    SwapTripleOrder(triples);
    // 6 bits per channel up to 8, kept to 8 bits: a byte above 63 wraps.
    for (DWORD i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<BYTE>(triples[i] * 4);
    }
}

void EncodePplTriples(BYTE* triples) {
    SwapTripleOrder(triples);
    for (DWORD i = 0; i < kTripleBytes; ++i) {
        triples[i] = static_cast<BYTE>(triples[i] >> 2);
    }
}
