// The yardsticks of bench/idle-cpu: the least a Qt Widgets program does to
// put a window with some text on the screen, at the editor's size (for the
// start-up), and with --tick the same window running a 15 ms timer as the
// editor's, whose ticks do nothing (for the CPU taken while idle).
#include <QApplication>
#include <QBasicTimer>
#include <QLabel>
#include <cstring>

namespace {

class TickingLabel : public QLabel {
public:
    using QLabel::QLabel;
    void StartTicking() { timer_.start(15, Qt::PreciseTimer, this); }

protected:
    void timerEvent(QTimerEvent*) override {}

private:
    QBasicTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TickingLabel label("Kestrane 2");
    label.setAlignment(Qt::AlignCenter);
    label.resize(807, 587);
    label.show();
    if (argc > 1 && std::strcmp(argv[1], "--tick") == 0) {
        label.StartTicking();
    }
    return application.exec();
}
