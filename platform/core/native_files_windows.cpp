// The system's file calls, wide, on Windows. See native_files.h.
#include <windows.h>

#include <memory>
#include <string>

#include "base/file_replacement.h"
#include "base/wide_text.h"
#include "platform/core/native_files.h"

namespace native_files {

// Each open file holds one handle. `replacement` is set only by CreateReplacement, and Write and
// Close branch on it.
struct File {
    HANDLE handle = INVALID_HANDLE_VALUE;
    FileReplacement* replacement = nullptr;  // writes go to its temporary file until Close
};

namespace {

// The wide form of a UTF-8 path; false when the bytes are not UTF-8.
bool Wide(const std::string& path, std::wstring* wide) {
    // WidenForSystem yields UTF-16 units. They are copied one for one into the wstring, whose
    // wchar_t units are 16 bits on Windows.
    std::u16string units;
    if (!WidenForSystem(path, &units)) return false;
    wide->assign(units.begin(), units.end());
    return true;
}

bool IsDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    // GetFileType rejects pipes, consoles and character devices such as NUL or COM1 before the
    // information call. The attribute test then rejects folders.
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

File* OpenExisting(const std::string& path, bool read, bool write) {
    std::wstring wide;
    if (!Wide(path, &wide)) return nullptr;
    // If neither read nor write is asked, the handle is opened with no data access.
    const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
    // Sharing read and write lets other openers use the file while this handle is open.
    const HANDLE handle = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (!IsDiskFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    auto* file = new File;
    file->handle = handle;
    return file;
}

File* CreateReplacement(const std::string& path) {
    Result<FileReplacement*> replacement = BeginReplacement(path);
    if (!replacement) return nullptr;
    auto* file = new File;
    // The replacement's handle value is reinterpreted as a HANDLE. The temporary file is then
    // read, sized and seeked like any other file.
    file->handle = reinterpret_cast<HANDLE>(ReplacementHandle(*replacement));
    file->replacement = *replacement;
    return file;
}

bool Size(File* file, std::uint64_t* size) {
    LARGE_INTEGER value{};
    // A negative size is refused, so the cast to unsigned cannot wrap.
    if (!GetFileSizeEx(file->handle, &value) || value.QuadPart < 0) return false;
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool Seek(File* file, std::int64_t distance, int origin, std::uint64_t* position) {
    LARGE_INTEGER move{};
    move.QuadPart = distance;
    LARGE_INTEGER moved{};
    // Any origin other than 0 or 1, not only 2, moves from the end.
    const DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    // A result before the start is refused, so the unsigned position cannot wrap.
    if (!SetFilePointerEx(file->handle, move, &moved, method) || moved.QuadPart < 0) return false;
    *position = static_cast<std::uint64_t>(moved.QuadPart);
    return true;
}

bool Read(File* file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    DWORD got = 0;
    // `*done` is set even on failure. End of file is success with 0.
    const BOOL ok = ReadFile(file->handle, buffer, count, &got, nullptr);
    *done = got;
    return ok != FALSE;
}

bool Write(File* file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    if (file->replacement != nullptr) {
        const Result<std::size_t> put = WriteReplacement(file->replacement, buffer, count);
        if (!put) return false;
        *done = static_cast<std::uint32_t>(*put);
        return true;
    }
    DWORD put = 0;
    const BOOL ok = WriteFile(file->handle, buffer, count, &put, nullptr);
    *done = put;
    return ok != FALSE;
}

// The File record is freed on every path. Only a plain file's handle is closed here; a replacement
// goes to Commit or Discard instead.
bool Close(File* file, bool commit) {
    const std::unique_ptr<File> owned(file);
    if (file->replacement == nullptr) return CloseHandle(file->handle) != FALSE;
    if (commit) return CommitReplacement(file->replacement).ok();
    DiscardReplacement(file->replacement);
    return false;
}

}  // namespace native_files
