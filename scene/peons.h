// The default scene's eight peons in their team colours, their animation and
// the scene backup that lets them be redrawn without traces.
#pragma once

#include "bitmap/bitmap_image.h"

extern BYTE* const& SceneBackup;
extern BYTE* const& DefaultSceneSnapshot;
extern BYTE* const (&PeonVariants)[8];
extern const BYTE (&peonFrames)[8];
extern const int& peonsFrozen;
// The last mode that is not Freeze, for Ctrl+P to bring back.
extern const UINT& lastPeonMode;
// The mode the Peons submenu checks: the last one SetPeonMode was given.
extern const UINT& checkedPeonMode;
// The peons are drawn on the scene, and the Peons submenu is usable.
extern const int& peonsShown;

// Window creation: the first peon variant, SceneBackup and
// DefaultSceneSnapshot, taken from the pictures as built in.
void TakeSceneCopies();
// Releases the old backup and keeps `snapshot` (which may be null) instead.
void ReplaceSceneBackup(BYTE* snapshot);
// The scene half of every palette change (the shell's recolorScene hook).
void RecolorScene(const DWORD* palette);
// The peon mode, frames and visibility of a new window.
void ResetPeons();
// Sets peonsShown; the Peons submenu follows it.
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
