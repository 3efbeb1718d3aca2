/*
 * Turns requests made through the platform interface into calls on shared windows, Qt dialogs or
 * the desktop. Its own state is small: the nesting depth of the progress calls and two replaceable
 * hooks, one for beeping and one for opening files. A document that cannot be opened is reported
 * through the same message box that other callers use.
 */
#include "ui/app/widgetinteraction.h"

#include "ui/app/cylinderbar.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/widgets/problemhint.h"
#include "ui/widgets/romanianfiledialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ui {

WidgetInteraction::WidgetInteraction(TErori& box, TContor& progress)
    : m_box(box)
    , m_progress(progress)
    , m_beep([] { QApplication::beep(); }) {
    // The box gets a call to beep() instead of a copy of m_beep, so a later setBeep changes its
    // sound too. The lambda holds this object, which must therefore live as long as the box may
    // beep.
    m_box.setBeep([this] { beep(); });
    m_opener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

void WidgetInteraction::setOpener(std::function<bool(const QString&)> opener) {
    m_opener = std::move(opener);
}

void WidgetInteraction::setBeep(std::function<void()> beep) {
    m_beep = std::move(beep);
}

platform::Answer WidgetInteraction::message(const QString& heading, const QString& text,
                                            platform::Buttons buttons, platform::MessageKind kind) {
    // The box answers with the numbers Answer is made of.
    return static_cast<platform::Answer>(
        m_box.Mesaj(heading, text, buttons.toInt(), static_cast<int>(kind)));
}

void WidgetInteraction::problemHint(const QString& text, QObject* control) {
    // An object that is not a widget, or a null one, arrives as a null widget.
    ShowProblemHint(text, qobject_cast<QWidget*>(control));
}

void WidgetInteraction::showProgress(const QString& caption, int maximum) {
    // Show, show, hide, hide takes the depth through 1, 2, 1, 0, and only the last hide closes the
    // window.
    ++m_depth;
    m_progress.setDescription(caption);
    m_progress.bar()->setMaximum(qMax(0, maximum));
    m_progress.ShowProgress();
}

void WidgetInteraction::stepProgress(int by) {
    for (int i = 0; i < by; ++i)
        m_progress.StepProgress();
}

void WidgetInteraction::hideProgress() {
    // A hide without a show is ignored. Counted, it would bring the depth to -1, the next show to
    // 0, and that show's own hide would no longer close the window.
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        m_progress.HideProgress();
}

void WidgetInteraction::processEvents() {
    QCoreApplication::processEvents();
}

QString WidgetInteraction::openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    return RomanianFileDialog::openFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetInteraction::saveFileName(const QString& caption, const QString& folder,
                                        const QString& filter, const QString& suggestedName) {
    // QDir::filePath returns an absolute suggestedName unchanged, in which case folder plays no
    // part.
    const QString start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    return RomanianFileDialog::saveFileName(QApplication::activeWindow(), caption, start, filter);
}

QString WidgetInteraction::folderName(const QString& caption, const QString& folder) {
    return RomanianFileDialog::folderName(QApplication::activeWindow(), caption, folder);
}

bool WidgetInteraction::openDocument(const QString& path) {
    // A missing file gives false without a message, while a file that fails to open gives false
    // after one; a caller cannot tell them apart by the result.
    if (!QFileInfo::exists(path))
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_opener && m_opener(absolute))
        return true;
    message(QStringLiteral("Deschidere fisier"),
            QStringLiteral("Nu exista niciun program care sa deschida fisierul\n") +
                QDir::toNativeSeparators(absolute),
            platform::Button::Ok, platform::MessageKind::Error);
    return false;
}

void WidgetInteraction::beep() {
    // An empty hook means silence; calling an empty std::function would throw.
    if (m_beep)
        m_beep();
}

} // namespace ui
