// Files dropped on a window: whether a window takes them, the records behind
// the HDROP handles that WM_DROPFILES carries, and the calls that read and
// release them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/state.h"

namespace {

struct Drop {
    std::vector<std::string> files;
};

// Records live until DragFinish; a handle released or never made is
// recognised instead of used.
std::vector<std::unique_ptr<Drop>> drops;

HDROP HandleOf(const Drop& drop) { return reinterpret_cast<HDROP>(const_cast<Drop*>(&drop)); }

const Drop* FindDrop(HDROP handle) {
    for (const auto& drop : drops) {
        if (HandleOf(*drop) == handle) return drop.get();
    }
    return nullptr;
}

constexpr UINT kCountQuery = 0xFFFFFFFF;

}  // namespace

namespace core::state {

void ClearDrops() { drops.clear(); }

}  // namespace core::state

namespace core {

bool DropFiles(HWND window, const std::vector<std::string>& files) {
    const state::Window* record = state::FindLiveWindow(window);
    // A window disabled by a modal dialog takes no drop, as it takes no click.
    if (record == nullptr || !record->info.acceptsFiles || InModalLoop()) return false;
    auto drop = std::make_unique<Drop>();
    for (const std::string& file : files) {
        // A name is a zero-terminated string: it cannot be empty or hold a zero.
        if (!file.empty() && file.find('\0') == std::string::npos) drop->files.push_back(file);
    }
    if (drop->files.empty()) return false;
    const HDROP handle = HandleOf(*drop);
    drops.push_back(std::move(drop));
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
    return true;
}

std::size_t OpenDrops() { return drops.size(); }

}  // namespace core

void DragAcceptFiles(HWND window, BOOL accept) {
    if (core::state::Window* record = core::state::FindLiveWindow(window)) {
        record->info.acceptsFiles = accept != FALSE;
    }
}

UINT DragQueryFileA(HDROP handle, UINT index, LPSTR file, UINT size) {
    const Drop* drop = FindDrop(handle);
    if (drop == nullptr) return 0;
    if (index == kCountQuery) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (file == nullptr) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(file, name.data(), copied);
    file[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP handle) {
    drops.erase(std::remove_if(drops.begin(), drops.end(), [handle](const auto& drop) { return HandleOf(*drop) == handle; }),
                drops.end());
}
