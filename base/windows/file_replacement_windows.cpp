// Replacing a file through the system's wide calls on Windows. See
// file_replacement.h.
#include <windows.h>

#include <memory>
#include <string>

#include "base/file_replacement.h"
#include "base/wide_text.h"

struct FileReplacement {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring target;
    std::wstring temporary;
};

namespace {

Error SystemError(DWORD code) { return Fail("Windows error " + std::to_string(code)); }

// The wide form of a UTF-8 path; false when the bytes are not UTF-8.
bool Wide(const std::string& path, std::wstring* wide) {
    std::u16string units;
    if (!WidenForSystem(path, &units)) return false;
    wide->assign(units.begin(), units.end());
    return true;
}

// The folder part of a path with its separator ("C:\dir\", "C:", ""), so
// that folder + name is a path in the same folder.
std::wstring FolderPrefix(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

std::wstring NameOf(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? path : path.substr(end + 1);
}

bool IsDiskFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Nothing for an existing disk file the user may write, or a name that
// does not exist yet in an existing folder; the reason otherwise.
Result<void> CheckTarget(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing folder, or a name the system cannot take (NUL, CON ...).
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? Result<void>() : SystemError(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail("is a folder");
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Fail("not a regular file");
    // The rename would replace a read-only file; its protection must hold.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail("read-only");
    const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return SystemError(GetLastError());
    const bool disk = IsDiskFile(probe);
    CloseHandle(probe);
    if (!disk) return Fail("not a regular file");
    return Done{};
}

}  // namespace

Result<FileReplacement*> BeginReplacement(const std::string& path) {
    std::wstring target;
    if (path.empty()) return SystemError(ERROR_INVALID_NAME);
    if (!Wide(path, &target)) return Fail("the name is not UTF-8");
    const Result<void> checked = CheckTarget(target);
    if (!checked) return checked.error();
    const std::wstring stem = FolderPrefix(target) + L"~" + NameOf(target) + L".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary = stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(GetTickCount() + attempt) + L".tmp";
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return new FileReplacement{handle, target, temporary};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return SystemError(error);
    }
    return Fail("no free temporary name in the folder");
}

Result<std::size_t> WriteReplacement(FileReplacement* file, const void* bytes, std::size_t count) {
    const DWORD chunk = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD put = 0;
    if (!WriteFile(file->handle, bytes, chunk, &put, nullptr)) return SystemError(GetLastError());
    return static_cast<std::size_t>(put);
}

std::intptr_t ReplacementHandle(const FileReplacement* file) {
    return reinterpret_cast<std::intptr_t>(file->handle);
}

Result<void> CommitReplacement(FileReplacement* file) {
    const std::unique_ptr<FileReplacement> owned(file);
    // Only data safely on disk may take the old file's place.
    DWORD error = FlushFileBuffers(file->handle) ? 0 : GetLastError();
    if (!CloseHandle(file->handle) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExW(file->temporary.c_str(), file->target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error == 0) return Done{};
    DeleteFileW(file->temporary.c_str());
    return SystemError(error);
}

void DiscardReplacement(FileReplacement* file) {
    const std::unique_ptr<FileReplacement> owned(file);
    CloseHandle(file->handle);
    DeleteFileW(file->temporary.c_str());
}
