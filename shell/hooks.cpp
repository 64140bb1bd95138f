/*
 * Holds the one copy of ShellHooks; each forwarder checks its pointer first, so an unset hook does
 * nothing.
 */
#include "shell/hooks.h"

namespace {

ShellHooks hooks;

}  // namespace

void SetShellHooks(const ShellHooks& filled) { hooks = filled; }

void RecolorSceneHook(const DWORD* palette) {
    if (hooks.recolorScene != nullptr) {
        hooks.recolorScene(palette);
    }
}

void PublishStateChange() {
    if (hooks.stateChanged != nullptr) {
        hooks.stateChanged();
    }
}
