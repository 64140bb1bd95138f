/*
 * Reads the filter list of a file dialog into label and pattern records, rewrites a glob so it
 * ignores letter case, stores a chosen path in an OPENFILENAMEA record, and picks the answer a
 * message box gives when it is closed without a button.
 */
#include "platform/qt/dialog_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qtbackend {

std::vector<FileFilter> ParseFilterList(LPCSTR list) {
    std::vector<FileFilter> filters;
    if (!list) {
        return filters;
    }
    while (*list) {
        FileFilter filter;
        filter.label = list;
        // Steps past the label and its terminating NUL to reach the patterns string.
        list += filter.label.size() + 1;
        if (!*list) {
            break;
        }
        std::string patterns = list;
        list += patterns.size() + 1;
        std::size_t start = 0;
        // The test is <= so that the text after the last ';' is still read. At start == size,
        // substr yields an empty piece, which is dropped.
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(';', start);
            if (end == std::string::npos) {
                end = patterns.size();
            }
            std::string pattern = patterns.substr(start, end - start);
            // An all-space piece is cleared here: find_first_not_of gives npos, so everything is
            // erased, and the next line then erases from 0.
            pattern.erase(0, pattern.find_first_not_of(' '));
            pattern.erase(pattern.find_last_not_of(' ') + 1);
            if (!pattern.empty()) {
                filter.patterns.push_back(pattern);
            }
            start = end + 1;
        }
        filters.push_back(filter);
    }
    return filters;
}

std::string CaseBlindPattern(const std::string& pattern) {
    if (pattern.find('[') != std::string::npos) {
        return pattern;
    }
    std::string out;
    for (char c : pattern) {
        unsigned char u = static_cast<unsigned char>(c);
        // Only ASCII letters are bracketed, so bytes of multibyte characters pass through
        // unchanged.
        if (std::isalpha(u) && u < 0x80) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

BOOL StoreChosenPath(OPENFILENAMEA& dialog, const std::string& path) {
    if (!dialog.lpstrFile || path.size() + 1 > dialog.nMaxFile || path.size() > 0xFFFF) {
        if (dialog.lpstrFile && dialog.nMaxFile >= 2) {
            // The size is clamped to 0xFFFF so it fits a WORD. It is written only when the buffer
            // holds at least the two bytes.
            WORD needed = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(dialog.lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    std::size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    // A dot in a directory name is not an extension: in "/a.b/c", dot 2 comes before nameStart 5.
    if (dot != std::string::npos && dot < nameStart) {
        dot = std::string::npos;
    }
    std::memcpy(dialog.lpstrFile, path.c_str(), path.size() + 1);
    dialog.nFileOffset = static_cast<WORD>(nameStart);
    // A name ending in "." has no extension to report.
    dialog.nFileExtension =
        (dot != std::string::npos && dot + 1 < path.size()) ? static_cast<WORD>(dot + 1) : 0;
    if (dialog.lpstrFileTitle && dialog.nMaxFileTitle > 0) {
        // The title is cut to nMaxFileTitle - 1 bytes, leaving room for the terminator.
        std::size_t length = std::min<std::size_t>(path.size() - nameStart, dialog.nMaxFileTitle - 1);
        std::memcpy(dialog.lpstrFileTitle, path.data() + nameStart, length);
        dialog.lpstrFileTitle[length] = '\0';
    }
    return TRUE;
}

int ClosedMessageBoxResult(UINT type) {
    // The low four bits hold the button set.
    switch (type & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

}  // namespace qtbackend
