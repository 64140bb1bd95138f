// The system's file calls on POSIX. See native_files.h. Paths are byte
// strings used as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/native_files.h"

namespace native_files {

struct File {
    int descriptor = -1;
    bool replacing = false;  // writes go to `temporary`, renamed over `target` at close
    std::string target;
    std::string temporary;
};

namespace {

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

}  // namespace

File* OpenExisting(const std::string& path, bool read, bool write) {
    const int flags = (read && write) ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    // Not blocking on the open keeps a named pipe from hanging the program;
    // only regular files are taken.
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto* file = new File;
    file->descriptor = descriptor;
    return file;
}

File* CreateReplacement(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        // Only a file can be replaced by a file (never a folder or a device
        // node), and a read-only file is refused as the system refuses it.
        if (!S_ISREG(existing.st_mode) || access(target.c_str(), W_OK) != 0) return nullptr;
    }
    std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    // The new file gets the permissions the old one had, or those a newly
    // created file would get.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
    fchmod(descriptor, mode);

    auto* file = new File;
    file->descriptor = descriptor;
    file->replacing = true;
    file->target = target;
    file->temporary = buffer.data();
    return file;
}

bool Size(File* file, std::uint64_t* size) {
    struct stat info {};
    if (fstat(file->descriptor, &info) != 0) return false;
    *size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool Seek(File* file, std::int64_t distance, int origin, std::uint64_t* position) {
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return false;
    const off_t moved = lseek(file->descriptor, static_cast<off_t>(distance), kWhence[origin]);
    if (moved < 0) return false;
    *position = static_cast<std::uint64_t>(moved);
    return true;
}

bool Read(File* file, void* buffer, std::uint32_t count, std::uint32_t* done) {
    for (;;) {
        const ssize_t got = read(file->descriptor, buffer, count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        *done = static_cast<std::uint32_t>(got);
        return true;
    }
}

bool Write(File* file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    for (;;) {
        const ssize_t put = write(file->descriptor, buffer, count);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        *done = static_cast<std::uint32_t>(put);
        return true;
    }
}

bool Close(File* file, bool commit) {
    bool ok = true;
    if (!file->replacing) {
        ok = close(file->descriptor) == 0;
    } else {
        // Only complete data, safely on disk, may take the old file's place.
        ok = commit;
        if (ok && fsync(file->descriptor) != 0) ok = false;
        if (close(file->descriptor) != 0) ok = false;
        if (ok && rename(file->temporary.c_str(), file->target.c_str()) != 0) ok = false;
        if (!ok) unlink(file->temporary.c_str());
    }
    delete file;
    return ok;
}

}  // namespace native_files
