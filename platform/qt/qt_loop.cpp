// The message loop's side of the backend: waiting for events, the timer,
// waking the loop, time, and the end of the process.
#include <QAbstractEventDispatcher>
#include <QTimerEvent>
#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>

#include "platform/core/backend.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_backend.h"

namespace qtbackend {

LoopDriver& LoopDriver::Instance() {
    static LoopDriver* driver = new LoopDriver;  // lives until the process ends
    return *driver;
}

LoopDriver::LoopDriver() = default;

void LoopDriver::SetTimerPeriod(int milliseconds) {
    timer_.start(milliseconds > 0 ? milliseconds : 1, Qt::PreciseTimer, this);
}

// A basic timer's event comes straight here, without a signal in between:
// it fires 66 times a second for as long as the program runs.
void LoopDriver::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    core::TimerElapsed();
    PumpIfModal();
}

void LoopDriver::Wake() {
    // Called from inside the core's dispatching: never dispatch from here,
    // only make a modal loop of ours come round. The main loop needs no
    // wake: Qt code runs only inside WaitForEvents, which returns after it.
    if (wakePosted_ || !core::InModalLoop()) {
        return;
    }
    wakePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            wakePosted_ = false;
            PumpIfModal();
        },
        Qt::QueuedConnection);
}

void LoopDriver::PumpIfModal() {
    if (animating_ == 0 && core::InModalLoop()) {
        core::PumpModal();
    }
}

}  // namespace qtbackend

namespace backend {

void WaitForEvents() {
    // Objects let go with deleteLater() at the outermost level would wait
    // for an exec() that this loop never calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Wake() { qtbackend::LoopDriver::Instance().Wake(); }

void TimerSet(UINT milliseconds) { qtbackend::LoopDriver::Instance().SetTimerPeriod(static_cast<int>(milliseconds)); }

DWORD TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000u +
                              static_cast<unsigned long long>(now.tv_nsec) / 1000000u);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void ExitProcess(UINT exitCode) {
    if (qtbackend::ExitObserver observer = qtbackend::CurrentExitObserver()) {
        observer(exitCode);
    }
    // Qt's objects are left to the system: tearing them down at exit gains
    // nothing and can only go wrong.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

}  // namespace backend
