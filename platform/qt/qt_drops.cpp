// Files dragged onto the editor's window: Qt's drag and drop events become
// the core's WM_DROPFILES. The names are taken from the URLs' own bytes, so a
// name that is not UTF-8 reaches the editor unchanged.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/qt/qt_backend.h"

namespace qtbackend {

std::vector<std::string> DroppedFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls()) {
        return names;
    }
    for (const QUrl& url : data->urls()) {
        // Only files of this machine: file:///path or file://localhost/path.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            continue;
        }
        // The fully encoded path keeps every byte that is not UTF-8 as %XX.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!bytes.isEmpty()) {
            names.push_back(bytes.toStdString());
        }
    }
    return names;
}

bool OffersFilesTo(HWND window, const QMimeData* data) {
    const core::WindowInfo* info = core::GetWindowInfo(window);
    return info && info->alive && info->acceptsFiles && !core::InModalLoop() && !DroppedFileNames(data).empty();
}

void TakeDrag(HWND window, QDropEvent* event) {
    if (OffersFilesTo(window, event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TakeDrop(HWND window, QDropEvent* event) {
    if (core::DropFiles(window, DroppedFileNames(event->mimeData()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace qtbackend
