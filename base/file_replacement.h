// Writing a file so that a failure never costs the old one: the one way the
// editor's saves and the converter's outputs write. The new bytes go to a
// temporary file in the target's folder, which takes the target's place
// only when every write succeeded and the data is on disk; on any failure
// the target stays as it was and the temporary file is removed.
//
// One half for each system: POSIX (posix/) and Windows (windows/). Paths
// are the programs' 8-bit strings, widened from UTF-8 on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"

struct FileReplacement;

// Begins writing `path`, an existing file or a new one. A symbolic link is
// written through: the file it points to gets the new bytes and the link
// stays. Refused, with the reason: anything but a regular file (a folder, a
// device, a pipe), a file the user may not write (even where the folder
// would let a new file take its place), and a folder where no temporary
// file can be made. The new file keeps the old one's permissions, and its
// owner and group where the user may give them; a group it cannot keep gets
// no more than others have. A new file gets what a newly created file would.
Result<FileReplacement*> BeginReplacement(const std::string& path);

// One write of at most `count` bytes at the current position; how many were
// written (fewer only when the system wrote fewer).
Result<std::size_t> WriteReplacement(FileReplacement* file, const void* bytes, std::size_t count);

// The system's handle of the temporary file (a descriptor; a HANDLE on
// Windows), for reading back, seeking and sizing what was written.
std::intptr_t ReplacementHandle(const FileReplacement* file);

// Flushes the new file and puts it in the target's place, or gives the
// reason why not; either way `file` is freed and no temporary file remains.
Result<void> CommitReplacement(FileReplacement* file);

// Frees `file` and removes its temporary file; the target stays as it was.
void DiscardReplacement(FileReplacement* file);

// `bytes` as the whole new contents of `path`, or the reason why not (the
// old contents then stay).
Result<void> ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);
