// Triples to and from colour tables in blocks of the platform's allocator,
// which the editor's callers free.
#include "formats/ppl_triples.h"

namespace {

constexpr DWORD kTableEntries = 256;

}  // namespace

DWORD* TriplesToTable(const BYTE* triples) {
    auto* table = static_cast<DWORD*>(GlobalAlloc(GMEM_FIXED, kTableEntries * sizeof(DWORD)));
    if (table == nullptr) {
        return nullptr;
    }
    auto* bytes = reinterpret_cast<BYTE*>(table);
    for (DWORD i = 0; i < kTableEntries; ++i) {
        bytes[4 * i] = triples[3 * i];
        bytes[4 * i + 1] = triples[3 * i + 1];
        bytes[4 * i + 2] = triples[3 * i + 2];
        bytes[4 * i + 3] = 0;
    }
    return table;
}

BYTE* TableToTriples(const DWORD* table) {
    auto* triples = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kTripleBytes));
    if (triples == nullptr) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(table);
    for (DWORD i = 0; i < kTableEntries; ++i) {
        triples[3 * i] = bytes[4 * i];
        triples[3 * i + 1] = bytes[4 * i + 1];
        triples[3 * i + 2] = bytes[4 * i + 2];
    }
    return triples;
}
