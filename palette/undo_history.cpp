#include "palette/undo_history.h"

#include <string>

#include "palette/propagation.h"
#include "pictures/picture_records.h"
#include "shell/commands.h"
#include "shell/menus.h"

UndoHistory undoHistory;
int undoSuppressed = 0;
// Nothing can be redone before the first change notification either.
int redoUnavailable = 1;
int paletteModified = 0;

namespace {

constexpr ULONG_PTR kNeverRelease = ~ULONG_PTR{0};
constexpr ULONG_PTR kFirstReleaseRoutine = 65536;

// A list holding fewer than two entries could not keep the displayed palette
// next to the one before it, and dropping the oldest would unlink nothing.
constexpr DWORD kSmallestCapacity = 2;

void HistoryNotify() {
    if (undoHistory.onChange != nullptr) {
        undoHistory.onChange(HistoryUndoCount(), HistoryRedoCount());
    }
}

void HistoryReleasePayload(void* payload) {
    const ULONG_PTR policy = undoHistory.freePolicy;
    if (payload == nullptr || policy == kNeverRelease) {
        return;
    }
    if (policy == 0) {
        GlobalFree(payload);
    } else if (policy >= kFirstReleaseRoutine) {
        reinterpret_cast<void (*)(void*)>(policy)(payload);
    }
}

void HistoryReleaseNode(HistoryNode* node) {
    HistoryReleasePayload(node->payload);
    GlobalFree(node);
    --undoHistory.count;
    if (undoHistory.count == 0) {
        undoHistory.oldest = nullptr;
        undoHistory.newest = nullptr;
        undoHistory.cursor = nullptr;
    }
}

// The entry before `node` keeps a stale `next`: the caller relinks it.
void HistoryDiscardFrom(HistoryNode* node) {
    while (node != nullptr) {
        HistoryNode* newer = node->next;
        HistoryReleaseNode(node);
        node = newer;
    }
    undoHistory.position = 0;
}

void HistoryDropOldest() {
    HistoryNode* second = undoHistory.oldest->next;
    second->previous = nullptr;
    HistoryReleaseNode(undoHistory.oldest);
    undoHistory.oldest = second;
}

// False when no node could be allocated; the payload is released then.
bool HistoryAppend(void* payload) {
    const DWORD oldCount = undoHistory.count;
    const DWORD oldPosition = undoHistory.position;

    // Allocated first: without memory the history stays exactly as it was,
    // redo entries included.
    auto* node = static_cast<HistoryNode*>(GlobalAlloc(GPTR, sizeof(HistoryNode)));
    if (node == nullptr) {
        HistoryReleasePayload(payload);
        return false;
    }

    HistoryNode* cursor = undoHistory.cursor;
    if (cursor != undoHistory.newest) {
        HistoryDiscardFrom(cursor->next);
        cursor->next = nullptr;
        undoHistory.newest = cursor;
    }

    ++undoHistory.count;
    if (undoHistory.count > undoHistory.capacity) {
        HistoryDropOldest();
    }

    if (cursor != nullptr) {
        cursor->next = node;
        node->previous = cursor;
    } else {
        undoHistory.oldest = node;
    }
    node->payload = payload;
    undoHistory.newest = node;
    undoHistory.cursor = node;

    // A full history at position 0 changes neither count: no call then.
    if (undoHistory.count != oldCount || undoHistory.position != oldPosition) {
        HistoryNotify();
    }
    return true;
}

}  // namespace

void MarkPaletteSaved() { paletteModified = 0; }

UndoSuppression::UndoSuppression() { undoSuppressed = 1; }
UndoSuppression::~UndoSuppression() { undoSuppressed = 0; }

DWORD HistoryUndoCount() { return undoHistory.count - undoHistory.position; }

DWORD HistoryRedoCount() { return undoHistory.position > 0 ? undoHistory.position - 1 : 0; }

void HistoryInit(ULONG_PTR freePolicy, DWORD capacity, HistoryChange onChange) {
    undoHistory = UndoHistory{};
    undoHistory.freePolicy = freePolicy;
    undoHistory.capacity = capacity < kSmallestCapacity ? kSmallestCapacity : capacity;
    undoHistory.onChange = onChange;
    HistoryNotify();
}

void HistoryPush(void* payload) { HistoryAppend(payload); }

void* HistoryUndo(void* current) {
    if (undoHistory.count == 0) {
        HistoryReleasePayload(current);
        return nullptr;
    }
    if (HistoryUndoCount() == 0) {
        // Every entry is undone: the oldest holds the displayed palette.
        HistoryReleasePayload(current);
        HistoryNotify();
        return undoHistory.cursor->payload;
    }

    if (undoHistory.cursor == undoHistory.newest) {
        // Store the displayed palette so that it can be redone.
        if (!HistoryAppend(current)) {
            return nullptr;
        }
        undoHistory.cursor = undoHistory.cursor->previous;
        undoHistory.position = 1;
    } else {
        HistoryReleasePayload(current);
    }

    void* result = undoHistory.cursor->payload;
    ++undoHistory.position;
    if (undoHistory.cursor->previous != nullptr) {
        undoHistory.cursor = undoHistory.cursor->previous;
    }
    HistoryNotify();
    return result;
}

void* HistoryRedo() {
    if (HistoryRedoCount() == 0) {
        return nullptr;
    }
    HistoryNode* node = undoHistory.cursor;
    // With every entry undone the cursor already stands on the displayed one.
    if (undoHistory.position != undoHistory.count) {
        node = undoHistory.cursor->next;
        undoHistory.cursor = node;
    }
    --undoHistory.position;
    void* result = node->next->payload;
    HistoryNotify();
    return result;
}

void HistoryClear() {
    if (undoHistory.oldest != nullptr) {
        HistoryDiscardFrom(undoHistory.oldest);
    }
    undoHistory.newest = nullptr;
    undoHistory.oldest = nullptr;
    undoHistory.cursor = nullptr;
    undoHistory.count = 0;
    undoHistory.position = 0;
    HistoryNotify();
}

bool RecordUndo() {
    if (undoSuppressed) {
        return true;
    }
    // Set even when no step can be kept: the change goes ahead, and a close
    // must still ask about it.
    paletteModified = 1;
    PaletteSnapshot before = CopyColorTable(SwatchImage);
    // An entry without a palette would make its Undo step do nothing.
    return before != nullptr && HistoryAppend(before);
}

void UpdateUndoMenu(DWORD undoCount, DWORD redoCount) {
    const std::string undoText = "&Undo (" + std::to_string(undoCount) + ")";
    const std::string redoText = "&Redo (" + std::to_string(redoCount) + ")";
    ModifyMenuA(oopsMenu, IDM_UNDO, MF_BYCOMMAND | MF_STRING | (undoCount == 0 ? MF_GRAYED : MF_ENABLED),
                IDM_UNDO, undoText.c_str());
    ModifyMenuA(oopsMenu, IDM_REDO, MF_BYCOMMAND | MF_STRING | (redoCount == 0 ? MF_GRAYED : MF_ENABLED),
                IDM_REDO, redoText.c_str());
    redoUnavailable = redoCount == 0 ? 1 : 0;
    const bool nothingStored = undoCount == 0 && redoCount == 0;
    ModifyMenuA(oopsMenu, IDM_CLEAR_HISTORY,
                MF_BYCOMMAND | MF_STRING | (nothingStored ? MF_GRAYED : MF_ENABLED), IDM_CLEAR_HISTORY,
                "&Clear");
}

void UndoPaletteChange() {
    PaletteSnapshot current = CopyColorTable(SwatchImage);
    // Without a copy of the displayed palette there would be nothing to redo to.
    if (current == nullptr) {
        return;
    }
    auto* restored = static_cast<const DWORD*>(HistoryUndo(current));
    if (restored == nullptr) {
        return;
    }
    SetColorTable(SwatchImage, restored);
    ApplyWorkingPalette();
    paletteModified = 1;
}

void RedoPaletteChange() {
    if (redoUnavailable) {
        return;
    }
    auto* restored = static_cast<const DWORD*>(HistoryRedo());
    if (restored == nullptr) {
        return;
    }
    SetColorTable(SwatchImage, restored);
    ApplyWorkingPalette();
    paletteModified = 1;
}
