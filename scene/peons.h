// The default scene's eight peons in their team colours, their animation and
// the scene backup that lets them be redrawn without traces.
#pragma once

#include "bitmap/bitmap_image.h"

extern BYTE* SceneBackup;
extern BYTE* DefaultSceneSnapshot;
extern BYTE* PeonVariants[8];
extern BYTE peonFrames[8];
extern int peonsRotating;
extern int peonsFrozen;
extern UINT lastPeonMode;
extern int peonsShown;
extern DWORD randomState;

void BuildPeonVariants();
void RenderPeons();
void StepPeon(int peon);
void TurnPeon(int peon);
void SetPeonMode(UINT command);
DWORD Random32();
DWORD RandomStep();

// The peon mode commands (Stand, Freeze, Rotate, Front, Back) and the
// Ctrl+P toggle.
void PeonModeCommand(UINT command);
void ToggleFreeze();
