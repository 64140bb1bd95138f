#include "bitmap/file_bytes.h"

#include <algorithm>

namespace {

// Said of a file whose size is unknown or past the limit.
constexpr char kTooLarge[] = "file too large or its size cannot be read";

}  // namespace

Result<Bytes> ReadFileBytes(LPCSTR path, std::uint64_t limit) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail("cannot open the file");
    }
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE) {
        CloseHandle(file);
        return Fail(kTooLarge);
    }
    const std::uint64_t size = (std::uint64_t{sizeHigh} << 32) | sizeLow;
    const ReadSome readSome = [file](std::span<std::uint8_t> into) -> Result<std::size_t> {
        // One ReadFile moves at most a DWORD's worth.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 0x7FFFFFFF));
        DWORD got = 0;
        if (!ReadFile(file, into.data(), wanted, &got, nullptr)) {
            return Fail("cannot read the file");
        }
        return std::size_t{got};
    };
    Result<Bytes> bytes = ReadWhole(readSome, size, {limit, kTooLarge});
    CloseHandle(file);
    return bytes;
}
