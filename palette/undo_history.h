// The undo and redo history: a bounded, doubly-linked list of whole palettes
// with a cursor. Its counts reach the Oops menu through the change callback.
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
    ULONG_PTR freePolicy;  // always 0: payloads are released with GlobalFree
    HistoryChange onChange;
};

extern const UndoHistory& undoHistory;
extern const int& undoSuppressed;
// Nothing to redo: the Redo command does nothing. Written by the change
// callback (UpdateUndoMenu) through SetRedoUnavailable.
extern const int& redoUnavailable;
// The working palette changed since it was last opened or saved.
extern const int& paletteModified;

// A palette was opened or saved: closing asks nothing until the next change.
void MarkPaletteSaved();
// The palette changed: closing asks whether to save it.
void MarkPaletteModified();
// Puts the flag back as it was before a change that did not go ahead.
void RestorePaletteModified(int before);
void SetRedoUnavailable(int unavailable);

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

// freePolicy must be 0: payloads are blocks of GlobalAlloc, released with
// GlobalFree.
void HistoryInit(ULONG_PTR freePolicy, DWORD capacity, HistoryChange onChange);
// False when no node could be allocated: the payload is released and the
// history stays exactly as it was.
bool HistoryPush(void* payload);
void* HistoryUndo(void* current);  // null for none
void* HistoryRedo();               // null for none
void HistoryClear();

// False when memory ran out and no step was kept (paletteModified is set all
// the same); true when recorded or while recording is suppressed.
bool RecordUndo();

// The Undo and Redo commands.
void UndoPaletteChange();
void RedoPaletteChange();
