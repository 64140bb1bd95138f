#include "app/window_proc.h"

#include "app/command_dispatch.h"
#include "app/help_overlay.h"
#include "app/menus.h"
#include "app/timer.h"
#include "app/window_creation.h"
#include "app/window_geometry.h"
#include "files/palette_files.h"
#include "palette/entry_edits.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "scene/view.h"
#include "shell/commands.h"

namespace {

// What a held left button does as the mouse moves.
enum class DragMode : BYTE {
    kNone,
    kWindow,  // the press was outside the view: the window follows the mouse
    kView,    // the press was in the view: the picture is panned
};

DragMode dragMode;
POINT pressPoint;  // screen position of the last left press
POINT lastPoint;   // screen position of the last press or drag step
HDC paintDC;       // the device context of the paint in progress

void Paint() {
    PAINTSTRUCT paint;
    paintDC = BeginPaint(mainWindow, &paint);
    if (!helpMode) {
        DrawSwatchGrid(paintDC);
        DrawSelectionFrame(paintDC, selectedEntry);
        DrawView(paintDC);
        DrawPickMarker(paintDC);
    } else {
        PaintHelp(paintDC);
    }
    EndPaint(mainWindow, &paint);
    paintDC = nullptr;
}

void LeftButtonDown() {
    POINT point;
    GetCursorPos(&point);
    lastPoint = pressPoint = point;
    SetCapture(mainWindow);
    UpdateViewRect();
    ScreenToClient(mainWindow, &point);
    if (PointInRect(point, viewRect)) {
        SelectEntry(PickEntryAtCursor(point));
        StartPickMarker();
        dragMode = DragMode::kView;
    } else {
        // A press on a swatch selects nothing yet; the release decides.
        dragMode = DragMode::kWindow;
    }
}

void LeftButtonUp() {
    dragMode = DragMode::kNone;
    ReleaseCapture();
    POINT point;
    GetCursorPos(&point);
    // Only the two end positions count: a drag back to the very pixel where
    // it began is a click.
    if (point.x == pressPoint.x && point.y == pressPoint.y) {
        int entry = EntryAtCursor();
        if (entry != -1) {
            SelectEntry(entry);
            EditEntryColor(entry);
        }
    }
}

void RightButtonUp() {
    POINT point;
    GetCursorPos(&point);
    UpdateViewRect();
    ScreenToClient(mainWindow, &point);
    if (PointInRect(point, viewRect)) {
        int picked = PickEntryAtCursor(point);
        SelectEntry(picked);
        EditEntryColor(picked);
        return;
    }
    int entry = EntryAtCursor();
    if (entry == -1) return;
    SelectEntry(entry);
    GetCursorPos(&point);
    TrackPopupMenuEx(entryPopup, 0, point.x, point.y, mainWindow, nullptr);
}

void DragWindow() {
    RECT rect;
    GetWindowRect(mainWindow, &rect);
    POINT cursor;
    GetCursorPos(&cursor);
    LONG left = rect.left + (cursor.x - lastPoint.x);
    LONG top = rect.top + (cursor.y - lastPoint.y);
    lastPoint = cursor;
    MoveWindow(mainWindow, left, top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void DragView() {
    POINT cursor;
    GetCursorPos(&cursor);
    PanView(cursor.x - lastPoint.x, cursor.y - lastPoint.y);
    lastPoint = cursor;
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return DispatchCommand(window, wParam, lParam);
    if (message == WM_CREATE) {
        CreateMainWindowContents(window);
        return 0;
    }
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }

    // In help mode the mouse and the size correction are off.
    if (!helpMode) {
        switch (message) {
        case WM_MOUSEWHEEL:
            InvalidateView();
            ZoomView(GET_WHEEL_DELTA_WPARAM(wParam));
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_LBUTTONDOWN:
            LeftButtonDown();
            return 0;
        case WM_RBUTTONUP:
            if (dragMode != DragMode::kNone) return DefWindowProcA(window, message, wParam, lParam);
            RightButtonUp();
            return 0;
        case WM_LBUTTONUP:
            LeftButtonUp();
            return 0;
        case WM_MOUSEMOVE:
            if (dragMode == DragMode::kWindow) {
                DragWindow();
                return 0;
            }
            if (dragMode == DragMode::kView) {
                DragView();
                return 0;
            }
            break;
        case WM_SIZE:
            KeepWindowSize();
            return 0;
        default:
            break;
        }
    }

    switch (message) {
    case WM_CLOSE:
        if (helpMode) {
            RunCommand(IDM_HELP);
            return 0;
        }
        if (ConfirmDiscard() != 0) return 0;
        break;
    case WM_MEASUREITEM: {
        // The only owner-drawn item is the menu-bar spacer: an empty gap that
        // pushes the Entry item to the right.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 270;
        measure->itemHeight = 5;
        return 0;
    }
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // The help page takes no files; the drop is only released.
        if (helpMode) {
            DragFinish(drop);
        } else {
            OpenDroppedFiles(drop);
        }
        return 0;
    }
    case WM_DESTROY:
        HistoryClear();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int PointInRect(POINT point, const RECT& rect) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom ? 1 : 0;
}

int ConfirmDiscard() {
    if (!paletteModified) return 0;
    int answer = MessageBoxA(mainWindow, "The current palette has been modified\r\nDo you wish to save it?",
                             "Confirm", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 1;
    if (answer == IDYES) return SavePaletteFile() == 1 ? 0 : 1;
    return 0;
}

void RunCommand(UINT command) {
    CommandInProgressGuard running;
    MainWindowProc(mainWindow, WM_COMMAND, command, 0);
    Sleep(50);
}
