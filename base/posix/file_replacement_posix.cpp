// Replacing a file on POSIX. See file_replacement.h. Paths are byte strings
// used as they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/file_replacement.h"

struct FileReplacement {
    int descriptor = -1;
    std::string target;
    std::string temporary;
};

namespace {

Error SystemError(int code) { return Fail(std::strerror(code)); }

// The folder part of a path with its slash ("dir/", "/", ""), so that
// folder + name names a file beside the path's own.
std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names once every symbolic link in its last part is
// followed: a link is written through, also one whose file does not exist
// yet (as opening it with O_CREAT would create that file).
Result<std::string> FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(4096, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return SystemError(errno);
        if (static_cast<std::size_t>(length) == link.size()) return SystemError(ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : FolderPrefix(path) + link;
    }
    return SystemError(ELOOP);
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The new file takes the old one's owner, group and permissions as far as
// the user may give them. A group it cannot keep gets no more than others
// have, so the contents reach nobody the old file kept them from. A mode the
// file system cannot take leaves the new file private (mkostemp's 0600).
void TakeOverAttributes(int descriptor, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0) {  // only root gives a file away
        mode &= ~static_cast<mode_t>(S_ISUID);
        if (fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
            mode = (mode & ~static_cast<mode_t>(S_ISGID | S_IRWXG)) | ((mode & S_IRWXO) << 3);
        }
    }
    fchmod(descriptor, mode);
}

// A temporary name beside the target; the target's name is cut so that the
// temporary one stays within the 255 bytes a name may have.
std::string TemporaryPattern(const std::string& target) {
    const std::string prefix = FolderPrefix(target);
    const std::string name = target.substr(prefix.size()).substr(0, 200);
    return prefix + "." + name + ".XXXXXX";
}

}  // namespace

Result<FileReplacement*> BeginReplacement(const std::string& path) {
    if (path.empty()) return SystemError(ENOENT);
    const Result<std::string> followed = FollowLinks(path);
    if (!followed) return followed.error();
    const std::string& target = *followed;

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return SystemError(errno);
    if (exists) {
        // A file replaces only a file: a device, a pipe or a folder named as
        // the target is never turned into one.
        if (S_ISDIR(old.st_mode)) return Fail("is a folder");
        if (!S_ISREG(old.st_mode)) return Fail("not a regular file");
        // The rename needs only the folder's permission; the file's own write
        // protection must hold as well.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return SystemError(errno);
    }
    std::string temporary = TemporaryPattern(target);
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return SystemError(errno);
    if (exists) {
        TakeOverAttributes(descriptor, old);
    } else {
        fchmod(descriptor, 0666 & ~CurrentUmask());
    }
    return new FileReplacement{descriptor, target, temporary};
}

Result<std::size_t> WriteReplacement(FileReplacement* file, const void* bytes, std::size_t count) {
    for (;;) {
        const ssize_t put = write(file->descriptor, bytes, count);
        if (put >= 0) return static_cast<std::size_t>(put);
        if (errno != EINTR) return SystemError(errno);
    }
}

std::intptr_t ReplacementHandle(const FileReplacement* file) { return file->descriptor; }

Result<void> CommitReplacement(FileReplacement* file) {
    const std::unique_ptr<FileReplacement> owned(file);
    // Only data safely on disk may take the old file's place.
    int error = fsync(file->descriptor) == 0 ? 0 : errno;
    if (close(file->descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && rename(file->temporary.c_str(), file->target.c_str()) != 0) error = errno;
    if (error == 0) return Done{};
    unlink(file->temporary.c_str());
    return SystemError(error);
}

void DiscardReplacement(FileReplacement* file) {
    const std::unique_ptr<FileReplacement> owned(file);
    close(file->descriptor);
    unlink(file->temporary.c_str());
}
