// The desktop program: the editor on a real window.
#include "app/entry.h"
#include "app/program_info.h"
#include "platform/qt/qt_application.h"

int main(int argc, char** argv) {
    // Before Qt starts, so that no display is needed to ask for these.
    if (InfoRequest request = InfoRequestOf(argc, argv); request != InfoRequest::None) {
        return PrintInfo(request, stdout);
    }
    qtbackend::StartApplication(argc, argv);
    EditorMain();
}
