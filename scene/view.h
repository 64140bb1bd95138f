// The preview view: which part of SceneImage is shown (zoom and pan), the
// pick of a palette entry in it, and the short-lived pick marker.
#pragma once

#include "platform/win32.h"

extern const RECT& viewRect;
extern const LONG& panX;
extern const LONG& panY;
extern const DWORD& zoomShift;
extern const POINT& markerPosition;
extern const DWORD& markerCountdown;

void ClampView();
void DrawView(HDC dc);
int PickEntryAtCursor(POINT point);
void StartPickMarker();
void HidePickMarker();
void TickPickMarker();
// The marker over the picked swatch, while its countdown runs.
void DrawPickMarker(HDC dc);
void ZoomView(short wheelDistance);
// Back to the whole picture, as a new background is shown.
void ResetZoom();
// A new window: the whole picture, panned to its corner, no pick marker.
void ResetView();
void PanView(LONG dx, LONG dy);  // the cursor's movement since the last drag step
void UpdateViewRect();
// The view rectangle, without erasing.
void InvalidateView();
// Only the part of the view that shows these pixels of SceneImage (column,
// stored row, size) at the current zoom and pan; nothing when none shows.
void InvalidateScenePixels(LONG column, LONG row, LONG width, LONG height);
