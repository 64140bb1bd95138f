// The system's file calls, wide, on Windows. See native_files.h.
#include <windows.h>

#include <string>

#include "platform/core/native_files.h"
#include "base/wide_text.h"

namespace native_files {

struct File {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool replacing = false;
    std::wstring target;
    std::wstring temporary;
};

namespace {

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

}  // namespace

File* OpenExisting(const std::string& path, bool read, bool write) {
    std::wstring wide;
    if (!Wide(path, &wide)) return nullptr;
    const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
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

File* CreateReplacement(const std::string& targetPath) {
    std::wstring target;
    if (!Wide(targetPath, &target)) return nullptr;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Only a file can be replaced by a file, and a read-only file is
        // refused as the system refuses writing it.
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
            return nullptr;
        }
        const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return nullptr;
        const bool disk = IsDiskFile(probe);
        CloseHandle(probe);
        if (!disk) return nullptr;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        // A missing folder, or a name the system cannot take (NUL, CON ...).
        return nullptr;
    }
    const std::wstring stem = FolderPrefix(target) + L"~" + NameOf(target) + L".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary = stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(GetTickCount() + attempt) + L".tmp";
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return nullptr;
        }
        auto* file = new File;
        file->handle = handle;
        file->replacing = true;
        file->target = target;
        file->temporary = temporary;
        return file;
    }
    return nullptr;
}

bool Size(File* file, std::uint64_t* size) {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(file->handle, &value) || value.QuadPart < 0) return false;
    *size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool Seek(File* file, std::int64_t distance, int origin, std::uint64_t* position) {
    LARGE_INTEGER move{};
    move.QuadPart = distance;
    LARGE_INTEGER moved{};
    const DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(file->handle, move, &moved, method) || moved.QuadPart < 0) return false;
    *position = static_cast<std::uint64_t>(moved.QuadPart);
    return true;
}

bool Read(File* file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    DWORD got = 0;
    const BOOL ok = ReadFile(file->handle, buffer, count, &got, nullptr);
    *done = got;
    return ok != FALSE;
}

bool Write(File* file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    DWORD put = 0;
    const BOOL ok = WriteFile(file->handle, buffer, count, &put, nullptr);
    *done = put;
    return ok != FALSE;
}

bool Close(File* file, bool commit) {
    bool ok = true;
    if (file->replacing && commit && !FlushFileBuffers(file->handle)) ok = false;
    if (!CloseHandle(file->handle)) ok = false;
    if (file->replacing) {
        if (commit && ok &&
            !MoveFileExW(file->temporary.c_str(), file->target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ok = false;
        }
        if (!commit || !ok) {
            DeleteFileW(file->temporary.c_str());
            ok = false;
        }
    }
    delete file;
    return ok;
}

}  // namespace native_files
