// Files over POSIX. Paths are byte strings used as they are.
//
// A file created for writing (CREATE_ALWAYS with GENERIC_WRITE) is written
// into a temporary file in the same folder and renamed over the target only
// when CloseHandle finds that every write succeeded: a failed save leaves
// the previous file as it was, and the failure is reported, never hidden.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

struct OpenFile {
    int descriptor = -1;
    bool replacing = false;    // writes go to `temporary`, renamed over `target` at close
    bool writeFailed = false;  // a write failed or came up short: the target stays untouched
    std::string target;
    std::string temporary;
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

HANDLE Register(std::unique_ptr<OpenFile> file) {
    HANDLE handle = file.get();
    OpenFiles().push_back(std::move(file));
    return handle;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writing through a symbolic link replaces the file it points to, as the
// system's own CREATE_ALWAYS does, not the link itself.
std::string ResolveTarget(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

HANDLE OpenForReplacing(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        // Only a file can be replaced by a file (never a folder or a device
        // node), and a read-only file is refused as the system refuses it.
        if (!S_ISREG(existing.st_mode) || access(target.c_str(), W_OK) != 0) return INVALID_HANDLE_VALUE;
    }
    std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    // The new file gets the permissions the old one had, or those a newly
    // created file would get.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    fchmod(descriptor, mode);

    auto file = std::make_unique<OpenFile>();
    file->descriptor = descriptor;
    file->replacing = true;
    file->target = target;
    file->temporary = buffer.data();
    return Register(std::move(file));
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD /*shareMode*/, SECURITY_ATTRIBUTES* /*security*/,
                   DWORD creation, DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    if (path == nullptr || *path == '\0') return INVALID_HANDLE_VALUE;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;

    if (creation == CREATE_ALWAYS) {
        if (!writing) return INVALID_HANDLE_VALUE;
        return OpenForReplacing(path);
    }
    if (creation != OPEN_EXISTING) return INVALID_HANDLE_VALUE;

    const int flags = (reading && writing) ? O_RDWR : (writing ? O_WRONLY : O_RDONLY);
    // Not blocking on the open keeps a named pipe from hanging the program;
    // only regular files are taken.
    const int descriptor = open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<OpenFile>();
    file->descriptor = descriptor;
    return Register(std::move(file));
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    OpenFile* file = FindFile(handle);
    struct stat info {};
    if (file == nullptr || fstat(file->descriptor, &info) != 0) {
        if (sizeHigh != nullptr) *sizeHigh = 0;
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<unsigned long long>(info.st_size);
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
        const std::size_t chunk = std::min<std::size_t>(bytesToRead - done, SSIZE_MAX);
        const ssize_t got = read(file->descriptor, out + done, chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (bytesRead != nullptr) *bytesRead = done;
            return FALSE;
        }
        if (got == 0) break;  // the end of the file: a short read is success
        done += static_cast<DWORD>(got);
    }
    if (bytesRead != nullptr) *bytesRead = done;
    return TRUE;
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
        const std::size_t chunk = std::min<std::size_t>(bytesToWrite - done, SSIZE_MAX);
        const ssize_t put = write(file->descriptor, in + done, chunk);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            file->writeFailed = true;
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    OpenFile* file = FindFile(handle);
    int whence = SEEK_SET;
    switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return INVALID_SET_FILE_POINTER;
    }
    if (file == nullptr) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit number; with one,
    // the two make a signed 64-bit number.
    const long long offset = distanceHigh != nullptr
        ? static_cast<long long>((static_cast<unsigned long long>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                 static_cast<DWORD>(distance))
        : static_cast<long long>(distance);
    const off_t moved = lseek(file->descriptor, static_cast<off_t>(offset), whence);
    if (moved < 0) return INVALID_SET_FILE_POINTER;
    const auto position = static_cast<unsigned long long>(moved);
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(position >> 32);
    } else if (position > 0xFFFFFFFEull) {
        return INVALID_SET_FILE_POINTER;  // the caller could not tell the true position
    }
    return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE handle) {
    auto& files = OpenFiles();
    auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.get() == handle; });
    if (found == files.end()) return FALSE;
    std::unique_ptr<OpenFile> file = std::move(*found);
    files.erase(found);

    if (!file->replacing) return close(file->descriptor) == 0 ? TRUE : FALSE;

    // Only complete data, safely on disk, may take the old file's place.
    bool ok = !file->writeFailed;
    if (ok && fsync(file->descriptor) != 0) ok = false;
    if (close(file->descriptor) != 0) ok = false;
    if (ok && rename(file->temporary.c_str(), file->target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(file->temporary.c_str());
        return FALSE;
    }
    return TRUE;
}
