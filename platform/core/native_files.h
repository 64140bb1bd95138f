// The system's file calls behind plain types: files.cpp builds our Win32
// file calls on them, once for every system. On Windows this also keeps our
// Win32 subset and the system's <windows.h> (native_files_windows.cpp) out
// of one file: their DWORD and WCHAR are different types. Paths are the
// program's 8-bit strings: used as they are on POSIX, widened from UTF-8 on
// Windows, where bytes that are not UTF-8 name no file.
#pragma once

#include <cstdint>
#include <string>

namespace native_files {

struct File;

// An existing regular file; null for a folder, a device (NUL, CON, COM1, a
// pipe) or a file that cannot be opened.
File* OpenExisting(const std::string& path, bool read, bool write);

// A new temporary file in the target's folder, to take the target's place at
// Close (base/file_replacement.h, shared with the converter). Null when the
// target is a folder, a device or write-protected, or when no temporary file
// can be made there.
File* CreateReplacement(const std::string& target);

bool Size(File* file, std::uint64_t* size);
// Moves the file position by `distance` from the start (origin 0), the
// current position (1) or the end (2); false when the system refuses, as
// for a position before the start.
bool Seek(File* file, std::int64_t distance, int origin, std::uint64_t* position);
bool Read(File* file, void* buffer, std::uint32_t count, std::uint32_t* done);
bool Write(File* file, const void* buffer, std::uint32_t count, std::uint32_t* done);

// Closes the file. A replacement is flushed and moved over its target when
// `commit` is true and everything succeeds, and deleted otherwise; the
// result says whether the target now holds the new data.
bool Close(File* file, bool commit);

}  // namespace native_files
