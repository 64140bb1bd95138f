#include "bitmap/file_bytes.h"

#include <algorithm>

namespace {

// Said of a file whose size is unknown or past the limit.
constexpr char kTooLarge[] = "file too large or its size cannot be read";

}  // namespace

namespace {

// The open file's length; a reason when it cannot be measured.
Result<std::uint64_t> FileLength(HANDLE file) {
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE) {
        return Fail(kTooLarge);
    }
    return (std::uint64_t{sizeHigh} << 32) | sizeLow;
}

ReadSome ReaderOf(HANDLE file) {
    return [file](std::span<std::uint8_t> into) -> Result<std::size_t> {
        // One ReadFile moves at most a DWORD's worth.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 0x7FFFFFFF));
        DWORD got = 0;
        if (!ReadFile(file, into.data(), wanted, &got, nullptr)) {
            return Fail("cannot read the file");
        }
        return std::size_t{got};
    };
}

// Closes the file however the read ends.
class OpenForReading {
public:
    explicit OpenForReading(LPCSTR path)
        : file_(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    OpenForReading(const OpenForReading&) = delete;
    OpenForReading& operator=(const OpenForReading&) = delete;
    ~OpenForReading() {
        if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
        }
    }
    HANDLE file() const { return file_; }
    bool opened() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};

// The length of a file opened for reading, or why there is none to read.
Result<std::uint64_t> LengthOf(const OpenForReading& open) {
    if (!open.opened()) {
        return Fail("cannot open the file");
    }
    return FileLength(open.file());
}

}  // namespace

Result<Bytes> ReadFileBytes(LPCSTR path, std::uint64_t limit) {
    const OpenForReading open(path);
    const Result<std::uint64_t> size = LengthOf(open);
    if (!size) {
        return size.error();
    }
    return ReadWhole(ReaderOf(open.file()), *size, {limit, kTooLarge});
}

Result<std::span<std::uint8_t>> ReadFileInto(LPCSTR path, std::uint64_t limit,
                                             const std::function<std::uint8_t*(std::size_t)>& allocate) {
    const OpenForReading open(path);
    const Result<std::uint64_t> size = LengthOf(open);
    if (!size) {
        return size.error();
    }
    if (*size > limit || *size > SIZE_MAX) {
        return Fail(kTooLarge);
    }
    std::uint8_t* memory = allocate(static_cast<std::size_t>(*size));
    if (memory == nullptr) {
        return Fail("out of memory");
    }
    const std::span<std::uint8_t> bytes(memory, static_cast<std::size_t>(*size));
    if (const Result<void> read = ReadExactly(ReaderOf(open.file()), bytes); !read) {
        return read.error();
    }
    return bytes;
}
