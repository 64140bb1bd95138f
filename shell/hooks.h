// The calls the editor's lower layers make to what lies above them. app/
// fills them once at window creation; until then each does nothing.
#pragma once

#include "platform/win32.h"

struct ShellHooks {
    // The scene's half of every palette change: the scene lies above the
    // palette, which applies new colours without knowing how they are drawn.
    void (*recolorScene)(const DWORD* palette) = nullptr;
    // State that a menu item shows has changed (the selected entry, the
    // entry popup's copy and spread, the peon mode and visibility): the
    // menus follow it at once, before anything else happens.
    void (*stateChanged)() = nullptr;
};

void SetShellHooks(const ShellHooks& hooks);

void RecolorSceneHook(const DWORD* palette);
void PublishStateChange();
