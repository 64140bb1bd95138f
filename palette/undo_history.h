// The undo and redo history: a bounded, doubly-linked list of whole palettes
// with a cursor, and the Oops menu that shows its counts.
#pragma once

#include "bitmap/bitmap_image.h"

struct HistoryNode {
    HistoryNode* previous;  // the next older entry, null at the oldest
    HistoryNode* next;      // the next newer entry, null at the newest
    void* payload;          // owned by the entry
};

using HistoryChange = void (*)(DWORD undoCount, DWORD redoCount);

struct UndoHistory {
    HistoryNode* newest;
    HistoryNode* oldest;
    HistoryNode* cursor;
    DWORD count;
    DWORD position;
    DWORD capacity;
    ULONG_PTR freePolicy;  // 0: GlobalFree; all bits set: never; 65536 or more: a release routine; else nothing
    HistoryChange onChange;
};

extern UndoHistory undoHistory;
extern int undoSuppressed;
extern int redoUnavailable;
// The working palette changed since it was last opened or saved.
extern int paletteModified;

// A palette was opened or saved: closing asks nothing until the next change.
void MarkPaletteSaved();

// Sets undoSuppressed for its lifetime, so RecordUndo records nothing.
class UndoSuppression {
public:
    UndoSuppression();
    ~UndoSuppression();
    UndoSuppression(const UndoSuppression&) = delete;
    UndoSuppression& operator=(const UndoSuppression&) = delete;
};

DWORD HistoryUndoCount();
DWORD HistoryRedoCount();

void HistoryInit(ULONG_PTR freePolicy, DWORD capacity, HistoryChange onChange);
void HistoryPush(void* payload);
void* HistoryUndo(void* current);  // null for none
void* HistoryRedo();               // null for none
void HistoryClear();

// False when memory ran out and no step was kept (paletteModified is set all
// the same); true when recorded or while recording is suppressed.
bool RecordUndo();
void UpdateUndoMenu(DWORD undoCount, DWORD redoCount);

// The Undo and Redo commands.
void UndoPaletteChange();
void RedoPaletteChange();
