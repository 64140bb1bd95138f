// Qt's keys as the virtual-key codes of the key-state table.
#include <QGuiApplication>

#include "platform/qt/qt_backend.h"

namespace qtbackend {
namespace {

// X11 key codes of the letter keys (the evdev codes plus 8), so that the
// keys keep their letters under keyboard layouts without Latin letters, as
// virtual keys do.
int LetterOfX11KeyCode(quint32 code) {
    static const char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const quint32 kFirstCode[] = {24, 38, 52};
    for (int row = 0; row < 3; ++row) {
        const quint32 length = static_cast<quint32>(std::char_traits<char>::length(kRows[row]));
        if (code >= kFirstCode[row] && code < kFirstCode[row] + length) {
            return kRows[row][code - kFirstCode[row]];
        }
    }
    return 0;
}

constexpr quint32 kX11RightControl = 0xFFE4;  // the keysym XK_Control_R

}  // namespace

int VirtualKeyOf(int qtKey, quint32 nativeScanCode, quint32 nativeVirtualKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 'A' + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return '0' + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return VK_F1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Control:
        return nativeVirtualKey == kX11RightControl ? VK_RCONTROL : VK_LCONTROL;
    default:
        break;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return LetterOfX11KeyCode(nativeScanCode);
    }
    return 0;
}

}  // namespace qtbackend
