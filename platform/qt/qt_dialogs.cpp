// The common dialogs and message boxes on Qt's own dialogs. Qt's dialogs are
// used rather than the desktop's native ones, so that every desktop shows the
// same dialog and the record's fields mean the same everywhere. The core
// marks each as modal around the call, and LoopDriver keeps the timer and
// painting going inside it.
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/qt/dialog_records.h"
#include "platform/qt/qt_backend.h"

namespace qtbackend {
namespace {

QString Text(LPCSTR text) { return text ? QString::fromUtf8(text) : QString(); }

// The name filter Qt shows for one filter of the list. The patterns stay
// hidden, as the system's dialog shows only the label; in an open dialog
// they match whatever the letter case.
QString NameFilter(const FileFilter& filter, bool openDialog) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) {
        patterns << QString::fromUtf8(openDialog ? CaseBlindPattern(pattern) : pattern);
        if (!openDialog) {
            // Qt takes the first pattern's suffix for names typed in a save
            // dialog; the upper-case form only widens the listing.
            const QString upper = QString::fromUtf8(pattern).toUpper();
            if (upper != patterns.last()) {
                patterns << upper;
            }
        }
    }
    QString label = QString::fromUtf8(filter.label);
    label.remove('(').remove(')');
    return label + " (" + patterns.join(' ') + ")";
}

// Qt hands file names back as text, decoded from the file system's bytes; a
// name that is not UTF-8 comes back with its odd bytes replaced, and the
// bytes it would be encoded into again name another file. Such a name is
// kept only when a file of exactly those bytes is there already (a name that
// really holds the replacement character).
bool KeptByteForByte(const QString& chosen, const QByteArray& bytes) {
    if (QFile::decodeName(bytes) != chosen) {
        return false;
    }
    return !chosen.contains(QChar::ReplacementCharacter) || QFileInfo::exists(chosen);
}

const char kNameNotKept[] =
    "The name of the chosen file, or of a folder on its path, is not valid UTF-8, so it cannot be used "
    "exactly as it stands; nothing was opened or written.\r\n\r\n"
    "Rename the file or folder, or choose another name.";

BOOL RunFileDialog(OPENFILENAMEA* record, bool save) {
    if (!record) {
        return FALSE;
    }
    QFileDialog dialog(DialogParentFor(record->hwndOwner), Text(record->lpstrTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (record->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    if (save && !(record->Flags & OFN_OVERWRITEPROMPT)) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (record->lpstrDefExt && record->lpstrDefExt[0] != '\0') {
        dialog.setDefaultSuffix(Text(record->lpstrDefExt));
    }

    QStringList filters;
    for (const FileFilter& filter : ParseFilterList(record->lpstrFilter)) {
        filters << NameFilter(filter, !save);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const DWORD index = record->nFilterIndex;
        // Chosen before the name is filled in: Qt would otherwise rewrite the
        // name's extension to the filter's.
        dialog.selectNameFilter(filters.at(index >= 1 && index <= DWORD(filters.size()) ? int(index) - 1 : 0));
    }

    std::string initial;
    if (record->lpstrFile && record->nMaxFile > 0) {
        initial.assign(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile));
    }
    if (!initial.empty()) {
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(initial)));
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    } else if (record->lpstrInitialDir && record->lpstrInitialDir[0] != '\0') {
        dialog.setDirectory(QFile::decodeName(record->lpstrInitialDir));
    } else {
        dialog.setDirectory(QDir::currentPath());
    }

    const int result = dialog.exec();
    const QStringList chosen = dialog.selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty()) {
        return FALSE;
    }
    const qsizetype filter = filters.indexOf(dialog.selectedNameFilter());
    if (filter >= 0) {
        record->nFilterIndex = static_cast<DWORD>(filter + 1);
    }
    const QByteArray bytes = QFile::encodeName(chosen.first());
    if (!KeptByteForByte(chosen.first(), bytes)) {
        backend::MessageBox(record->hwndOwner, kNameNotKept, "Error", MB_OK);
        return FALSE;
    }
    return StoreChosenPath(*record, bytes.toStdString());
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QColor ColorOf(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
COLORREF ColorRefOf(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

}  // namespace
}  // namespace qtbackend

namespace backend {

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using qtbackend::Text;
    QMessageBox box(qtbackend::DialogParentFor(owner));
    // A box without a caption is captioned "Error" by the system.
    box.setWindowTitle(caption ? Text(caption) : QStringLiteral("Error"));
    box.setTextFormat(Qt::PlainText);
    box.setText(Text(text).replace("\r\n", "\n"));
    box.setIcon(qtbackend::IconOf(type));

    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    const int closed = qtbackend::ClosedMessageBoxResult(type);
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        if (&choice == &choices.front()) {
            box.setDefaultButton(button);  // the first button, as the system's default
        }
        if (choice.result == closed) {
            box.setEscapeButton(button);
        }
    }
    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const Choice& choice : choices) {
        if (choice.button == clicked) {
            return choice.result;
        }
    }
    return closed;
}

BOOL GetOpenFileName(OPENFILENAMEA* dialog) { return qtbackend::RunFileDialog(dialog, false); }

BOOL GetSaveFileName(OPENFILENAMEA* dialog) { return qtbackend::RunFileDialog(dialog, true); }

BOOL ChooseColor(CHOOSECOLORA* record) {
    if (!record) {
        return FALSE;
    }
    QColorDialog dialog(qtbackend::DialogParentFor(record->hwndOwner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const int customCount = std::min(QColorDialog::customCount(), 16);
    if (record->lpCustColors) {
        for (int i = 0; i < customCount; ++i) {
            QColorDialog::setCustomColor(i, qtbackend::ColorOf(record->lpCustColors[i]));
        }
    }
    dialog.setCurrentColor(record->Flags & CC_RGBINIT ? qtbackend::ColorOf(record->rgbResult) : QColor(Qt::black));
    const int result = dialog.exec();
    // The custom colours the user defined are kept, also on Cancel.
    if (record->lpCustColors) {
        for (int i = 0; i < customCount; ++i) {
            record->lpCustColors[i] = qtbackend::ColorRefOf(QColorDialog::customColor(i));
        }
    }
    if (result != QDialog::Accepted) {
        return FALSE;
    }
    record->rgbResult = qtbackend::ColorRefOf(dialog.selectedColor());
    return TRUE;
}

}  // namespace backend
