// The process's own arguments and file, from the system's wide calls.
#include <windows.h>
#include <shellapi.h>

#include "platform/core/start_arguments.h"
#include "base/wide_text.h"

namespace core::system {
namespace {

// Copies each wchar_t into a char16_t unit, then converts the whole string to the program's 8-bit
// form.
std::string Narrow(const wchar_t* text) {
    const std::wstring wide(text);
    return NarrowFromSystem(std::u16string(wide.begin(), wide.end()));
}

}  // namespace

std::vector<std::string> StartArguments() {
    std::vector<std::string> result;
    int count = 0;
    // When CommandLineToArgvW fails, the result is an empty vector. On success its array is freed
    // with LocalFree after copying.
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) result.push_back(Narrow(argv[i]));
        LocalFree(argv);
    }
    return result;
}

std::string ProgramPath() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // GetModuleFileNameW returns the buffer size when the path is cut short. Both that case and 0
    // give an empty string, never a shortened path.
    if (length == 0 || length >= path.size()) return std::string();
    path.resize(length);
    return Narrow(path.c_str());
}

}  // namespace core::system
