// The Windows program: the editor on the system's own windows.
#include "app/entry.h"
#include "platform/win/start.h"

int main() {
    winbackend::StartPlatform();
    EditorMain();
}
