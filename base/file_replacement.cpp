// The whole-file write over either system's half. See file_replacement.h.
#include "base/file_replacement.h"

Result<void> ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
    Result<FileReplacement*> begun = BeginReplacement(path);
    if (!begun) return begun.error();
    FileReplacement* file = *begun;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const Result<std::size_t> put = WriteReplacement(file, bytes.data() + done, bytes.size() - done);
        // A write that puts zero bytes would never finish the loop, so it fails too; the temporary
        // file is dropped and the target is left untouched.
        if (!put || *put == 0) {
            DiscardReplacement(file);
            return put ? Fail("nothing could be written") : put.error();
        }
        done += *put;
    }
    // CommitReplacement frees the replacement on success and on failure.
    return CommitReplacement(file);
}
