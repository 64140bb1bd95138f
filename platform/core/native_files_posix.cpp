// The system's file calls on POSIX. See native_files.h. Paths are byte
// strings used as they are; a replacement is the one every program here
// writes through (base/file_replacement.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "base/file_replacement.h"
#include "platform/core/native_files.h"

namespace native_files {

// Each open file is one descriptor. For a replacement, the descriptor comes from ReplacementHandle
// and `replacement` is set; Write and Close choose their path by whether `replacement` is null.
struct File {
    int descriptor = -1;
    FileReplacement* replacement = nullptr;  // writes go to its temporary file until Close
};

File* OpenExisting(const std::string& path, bool read, bool write) {
    // With neither read nor write asked the file opens read-only. For example, read=false and
    // write=true gives O_WRONLY.
    const int flags = (read && write) ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    // Not blocking on the open keeps a named pipe from hanging the program;
    // only regular files are taken.
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    // fstat checks the descriptor that was actually opened, not the path again, so the file that
    // passes the regular-file test is the one that is kept. A folder, device or pipe has its
    // descriptor closed and gives null.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    // O_NONBLOCK is needed only for the open itself. It is cleared once the file is known to be
    // regular, so later reads and writes behave as ordinary blocking calls.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    auto* file = new File;
    file->descriptor = descriptor;
    return file;
}

File* CreateReplacement(const std::string& path) {
    Result<FileReplacement*> replacement = BeginReplacement(path);
    if (!replacement) return nullptr;
    auto* file = new File;
    // The File takes the replacement's own handle as its descriptor. Size, Seek and Read then work
    // on the temporary file directly.
    file->descriptor = static_cast<int>(ReplacementHandle(*replacement));
    file->replacement = *replacement;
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
        // A read interrupted by a signal is retried. A short count is still success with `*done`
        // below `count`, and end of file gives true with 0.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        *done = static_cast<std::uint32_t>(got);
        return true;
    }
}

bool Write(File* file, const void* buffer, std::uint32_t count, std::uint32_t* done) {
    // Writes to a replacement go through WriteReplacement rather than straight to the descriptor.
    if (file->replacement != nullptr) {
        const Result<std::size_t> put = WriteReplacement(file->replacement, buffer, count);
        if (!put) return false;
        *done = static_cast<std::uint32_t>(*put);
        return true;
    }
    for (;;) {
        const ssize_t put = write(file->descriptor, buffer, count);
        // An interrupted write is retried like Read. A partial write is reported through `*done`,
        // not treated as failure.
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        *done = static_cast<std::uint32_t>(put);
        return true;
    }
}

bool Close(File* file, bool commit) {
    // The File record is freed on every return path. For a replacement, its descriptor is not
    // passed to close here.
    const std::unique_ptr<File> owned(file);
    if (file->replacement == nullptr) return close(file->descriptor) == 0;
    if (commit) return CommitReplacement(file->replacement).ok();
    DiscardReplacement(file->replacement);
    // A discarded replacement always gives false, because the target still holds its old data.
    return false;
}

}  // namespace native_files
