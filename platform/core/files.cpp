// Our Win32 file calls over the system's own (native_files.h), the same on
// every system.
//
// A file created for writing (CREATE_ALWAYS with GENERIC_WRITE) is written
// into a temporary file in the same folder, which replaces the target only
// when CloseHandle finds that every write succeeded: a failed save leaves
// the previous file as it was, and the failure is reported, never hidden.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/native_files.h"
#include "platform/win32.h"

namespace {

struct OpenFile {
    native_files::File* file = nullptr;
    bool replacing = false;
    bool writeFailed = false;  // a write failed or came up short: the target stays untouched
};

std::vector<std::unique_ptr<OpenFile>>& OpenFiles() {
    static std::vector<std::unique_ptr<OpenFile>> files;
    return files;
}

OpenFile* FindFile(HANDLE handle) {
    for (auto& file : OpenFiles()) {
        if (file.get() == handle) return file.get();
    }
    return nullptr;
}

HANDLE Register(native_files::File* native, bool replacing) {
    if (native == nullptr) return INVALID_HANDLE_VALUE;
    auto file = std::make_unique<OpenFile>();
    file->file = native;
    file->replacing = replacing;
    HANDLE handle = file.get();
    OpenFiles().push_back(std::move(file));
    return handle;
}

// The system reads and writes at most this much in one call here, so that a
// count never goes past what its own DWORD holds.
constexpr DWORD kChunk = 1u << 30;

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD creation, DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    if (path == nullptr || *path == '\0') return INVALID_HANDLE_VALUE;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    if (creation == CREATE_ALWAYS) {
        if (!writing) return INVALID_HANDLE_VALUE;
        return Register(native_files::CreateReplacement(path), true);
    }
    if (creation != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
    return Register(native_files::OpenExisting(path, reading, writing), false);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    OpenFile* file = FindFile(handle);
    std::uint64_t size = 0;
    if (file == nullptr || !native_files::Size(file->file, &size)) {
        if (sizeHigh != nullptr) *sizeHigh = 0;
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    } else if (size > 0xFFFFFFFEull) {
        // Without a place for the high part the caller would see only the
        // low 32 bits of the size: a wrong size is worse than none.
        return INVALID_FILE_SIZE;
    }
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* /*overlapped*/) {
    if (bytesRead != nullptr) *bytesRead = 0;
    OpenFile* file = FindFile(handle);
    if (file == nullptr || (buffer == nullptr && bytesToRead != 0)) return FALSE;
    auto* out = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        std::uint32_t got = 0;
        if (!native_files::Read(file->file, out + done, std::min(bytesToRead - done, kChunk), &got)) {
            if (bytesRead != nullptr) *bytesRead = done;
            return FALSE;
        }
        if (got == 0) break;  // the end of the file: a short read is success
        done += got;
    }
    if (bytesRead != nullptr) *bytesRead = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    OpenFile* file = FindFile(handle);
    if (file == nullptr || moveMethod > FILE_END) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit number; with one,
    // the two make a signed 64-bit number.
    const std::int64_t offset =
        distanceHigh != nullptr
            ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                        static_cast<DWORD>(distance))
            : static_cast<std::int64_t>(distance);
    std::uint64_t position = 0;
    if (!native_files::Seek(file->file, offset, static_cast<int>(moveMethod), &position)) {
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(position >> 32);
    } else if (position > 0xFFFFFFFEull) {
        return INVALID_SET_FILE_POINTER;  // the caller could not tell the true position
    }
    return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten, OVERLAPPED* /*overlapped*/) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    OpenFile* file = FindFile(handle);
    if (file == nullptr) return FALSE;
    if (buffer == nullptr && bytesToWrite != 0) {
        file->writeFailed = true;
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        std::uint32_t put = 0;
        if (!native_files::Write(file->file, in + done, std::min(bytesToWrite - done, kChunk), &put) || put == 0) {
            file->writeFailed = true;
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FALSE;
        }
        done += put;
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    auto& files = OpenFiles();
    auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.get() == handle; });
    if (found == files.end()) return FALSE;
    std::unique_ptr<OpenFile> file = std::move(*found);
    files.erase(found);
    // Only complete data may take the old file's place.
    return native_files::Close(file->file, !file->writeFailed) ? TRUE : FALSE;
}
