// The desktop program: the editor on a real window.
#include "app/entry.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
    qtbackend::StartApplication(argc, argv);
    EditorMain();
}
