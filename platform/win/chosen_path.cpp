/*
 * Copies a chosen UTF-8 path into an OPENFILENAMEA record as the system dialog would: the path,
 * its name and extension offsets, and an optional truncated title.
 */
#include "platform/win/chosen_path.h"

#include <algorithm>
#include <cstring>

namespace winbackend {

BOOL StoreChosenPath(OPENFILENAMEA& dialog, const std::string& path) {
    // The offsets are WORDs, so paths over 0xFFFF bytes fail too. A 300-byte path with nMaxFile
    // 260 stores 301 as the needed size.
    if (dialog.lpstrFile == nullptr || path.size() + 1 > dialog.nMaxFile || path.size() > 0xFFFF) {
        if (dialog.lpstrFile != nullptr && dialog.nMaxFile >= 2) {
            const WORD needed = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(dialog.lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: in "a.b\c" the dot is at 1 and
    // nameStart is 4, so there is no extension.
    if (dot != std::string::npos && dot < nameStart) dot = std::string::npos;
    std::memcpy(dialog.lpstrFile, path.c_str(), path.size() + 1);
    dialog.nFileOffset = static_cast<WORD>(nameStart);
    // A name ending in "." has no extension to report.
    dialog.nFileExtension = (dot != std::string::npos && dot + 1 < path.size()) ? static_cast<WORD>(dot + 1) : 0;
    if (dialog.lpstrFileTitle != nullptr && dialog.nMaxFileTitle > 0) {
        // The title keeps room for its terminator: "C:\x\pal.ppl" with nMaxFileTitle 4 becomes
        // "pal".
        const std::size_t length = std::min<std::size_t>(path.size() - nameStart, dialog.nMaxFileTitle - 1);
        std::memcpy(dialog.lpstrFileTitle, path.data() + nameStart, length);
        dialog.lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

}  // namespace winbackend
