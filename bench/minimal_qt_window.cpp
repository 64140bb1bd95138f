// The yardstick for the editor's start-up: the least a Qt Widgets program
// does to put a window with some text on the screen, at the editor's size.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label("Kestrane 2");
    label.setAlignment(Qt::AlignCenter);
    label.resize(807, 587);
    label.show();
    return application.exec();
}
