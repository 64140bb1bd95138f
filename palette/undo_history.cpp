#include "palette/undo_history.h"

#include "palette/propagation.h"
#include "pictures/picture_records.h"

namespace {

struct HistoryState {
    UndoHistory undoHistory;
    int undoSuppressed = 0;
    // Nothing can be redone before the first change notification either.
    int redoUnavailable = 1;
    int paletteModified = 0;
} owned;

UndoHistory& history = owned.undoHistory;

}  // namespace

const UndoHistory& undoHistory = owned.undoHistory;
const int& undoSuppressed = owned.undoSuppressed;
const int& redoUnavailable = owned.redoUnavailable;
const int& paletteModified = owned.paletteModified;

namespace {

// A list holding fewer than two entries could not keep the displayed palette
// next to the one before it, and dropping the oldest would unlink nothing.
constexpr DWORD kSmallestCapacity = 2;

void HistoryNotify() {
    if (history.onChange != nullptr) {
        history.onChange(HistoryUndoCount(), HistoryRedoCount());
    }
}

// The one free policy this program uses, 0: the system heap.
void HistoryReleasePayload(void* payload) {
    if (payload != nullptr) {
        GlobalFree(payload);
    }
}

void HistoryReleaseNode(HistoryNode* node) {
    HistoryReleasePayload(node->payload);
    GlobalFree(node);
    --history.count;
    if (history.count == 0) {
        history.oldest = nullptr;
        history.newest = nullptr;
        history.cursor = nullptr;
    }
}

// The entry before `node` keeps a stale `next`: the caller relinks it.
void HistoryDiscardFrom(HistoryNode* node) {
    while (node != nullptr) {
        HistoryNode* newer = node->next;
        HistoryReleaseNode(node);
        node = newer;
    }
    history.position = 0;
}

void HistoryDropOldest() {
    HistoryNode* second = history.oldest->next;
    second->previous = nullptr;
    HistoryReleaseNode(history.oldest);
    history.oldest = second;
}

}  // namespace

void MarkPaletteSaved() { owned.paletteModified = 0; }
void MarkPaletteModified() { owned.paletteModified = 1; }
void RestorePaletteModified(int before) { owned.paletteModified = before; }
void SetRedoUnavailable(int unavailable) { owned.redoUnavailable = unavailable; }

UndoSuppression::UndoSuppression() { owned.undoSuppressed = 1; }
UndoSuppression::~UndoSuppression() { owned.undoSuppressed = 0; }

DWORD HistoryUndoCount() { return history.count - history.position; }

DWORD HistoryRedoCount() { return history.position > 0 ? history.position - 1 : 0; }

void HistoryInit(ULONG_PTR freePolicy, DWORD capacity, HistoryChange onChange) {
    history = UndoHistory{};
    history.freePolicy = freePolicy;
    history.capacity = capacity < kSmallestCapacity ? kSmallestCapacity : capacity;
    history.onChange = onChange;
    HistoryNotify();
}

bool HistoryPush(void* payload) {
    const DWORD oldCount = history.count;
    const DWORD oldPosition = history.position;

    // Allocated first: without memory the history stays exactly as it was,
    // redo entries included.
    auto* node = static_cast<HistoryNode*>(GlobalAlloc(GPTR, sizeof(HistoryNode)));
    if (node == nullptr) {
        HistoryReleasePayload(payload);
        return false;
    }

    HistoryNode* cursor = history.cursor;
    if (cursor != history.newest) {
        HistoryDiscardFrom(cursor->next);
        cursor->next = nullptr;
        history.newest = cursor;
    }

    ++history.count;
    if (history.count > history.capacity) {
        HistoryDropOldest();
    }

    if (cursor != nullptr) {
        cursor->next = node;
        node->previous = cursor;
    } else {
        history.oldest = node;
    }
    node->payload = payload;
    history.newest = node;
    history.cursor = node;

    // A full history at position 0 changes neither count: no call then.
    if (history.count != oldCount || history.position != oldPosition) {
        HistoryNotify();
    }
    return true;
}

void* HistoryUndo(void* current) {
    if (history.count == 0) {
        HistoryReleasePayload(current);
        return nullptr;
    }
    if (HistoryUndoCount() == 0) {
        // Every entry is undone: the oldest holds the displayed palette.
        HistoryReleasePayload(current);
        HistoryNotify();
        return history.cursor->payload;
    }

    if (history.cursor == history.newest) {
        // Store the displayed palette so that it can be redone.
        if (!HistoryPush(current)) {
            return nullptr;
        }
        history.cursor = history.cursor->previous;
        history.position = 1;
    } else {
        HistoryReleasePayload(current);
    }

    void* result = history.cursor->payload;
    ++history.position;
    if (history.cursor->previous != nullptr) {
        history.cursor = history.cursor->previous;
    }
    HistoryNotify();
    return result;
}

void* HistoryRedo() {
    if (HistoryRedoCount() == 0) {
        return nullptr;
    }
    HistoryNode* node = history.cursor;
    // With every entry undone the cursor already stands on the displayed one.
    if (history.position != history.count) {
        node = history.cursor->next;
        history.cursor = node;
    }
    --history.position;
    void* result = node->next->payload;
    HistoryNotify();
    return result;
}

void HistoryClear() {
    if (history.oldest != nullptr) {
        HistoryDiscardFrom(history.oldest);
    }
    history.newest = nullptr;
    history.oldest = nullptr;
    history.cursor = nullptr;
    history.count = 0;
    history.position = 0;
    HistoryNotify();
}

bool RecordUndo() {
    if (undoSuppressed) {
        return true;
    }
    // Set even when no step can be kept: the change goes ahead, and a close
    // must still ask about it.
    MarkPaletteModified();
    PaletteSnapshot before = CopyColorTable(SwatchImage);
    // An entry without a palette would make its Undo step do nothing.
    return before != nullptr && HistoryPush(before);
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
    MarkPaletteModified();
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
    MarkPaletteModified();
}
