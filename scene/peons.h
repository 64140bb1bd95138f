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

// Window creation: the first peon variant, SceneBackup and
// DefaultSceneSnapshot, taken from the pictures as built in.
void TakeSceneCopies();
// Releases the old backup and keeps `snapshot` (which may be null) instead.
void ReplaceSceneBackup(BYTE* snapshot);
// The scene half of every palette change (handed to SetSceneRecolor).
void RecolorScene(const DWORD* palette);
// The peon mode and visibility of a new window.
void ResetPeons();
// Sets peonsShown and enables or grays the Peons submenu to match.
void ShowPeons(int shown);

void BuildPeonVariants();
void RenderPeons();
void StepPeon(int peon);
void TurnPeon(int peon);
void SetPeonMode(UINT command);
DWORD Random32();
DWORD RandomStep();

// The peon mode commands (Stand, Freeze, Rotate, Front, Back).
void PeonModeCommand(UINT command);
