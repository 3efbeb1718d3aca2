// Qt's own texts in Romanian, as the program's application sets them up before any window: the
// file dialog Qt draws itself, the standard buttons of message boxes and prompts, the edit menu of
// text fields; and the choice between Qt's own catalogue and the one the program carries. With
// TERRAGEST_RENDER_DIR set, the file dialogs and the calendar are also rendered there.
#include "platform/scriptedinteraction.h"
#include "ui/app/application.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/widgetinteraction.h"
#include "ui/widgets/romanianfiledialog.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

ui::Application* application() {
    return qobject_cast<ui::Application*>(qApp);
}

// An action's text without the shortcut Qt appends after a tab.
QString menuText(const QAction* action) {
    return action->text().section(u'\t', 0, 0);
}

QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator() && !a->menu())
            texts << menuText(a);
    return texts;
}

// The letter after '&' in each text that has one, lower-cased.
QStringList mnemonics(const QStringList& texts) {
    QStringList letters;
    for (const QString& t : texts) {
        const qsizetype at = t.indexOf(u'&');
        if (at >= 0 && at + 1 < t.size())
            letters << t.mid(at + 1, 1).toLower();
    }
    return letters;
}

// Every text a user reads in a file dialog: labels, buttons, tool tips of the tool buttons, the
// items of its context menu and the column titles of the detail view.
QStringList fileDialogTexts(QFileDialog::AcceptMode mode) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setViewMode(QFileDialog::Detail);
    QStringList texts;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        texts << l->text();
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        texts << b->text();
    for (const QToolButton* b : dialog.findChildren<QToolButton*>())
        texts << b->toolTip();
    for (const QAction* a : dialog.findChildren<QAction*>())
        if (a->objectName().startsWith(u"qt_"_s))
            texts << menuText(a);
    const QTreeView* tree = dialog.findChild<QTreeView*>(u"treeView"_s);
    for (int c = 0; tree && c < tree->model()->columnCount(); ++c)
        texts << tree->model()->headerData(c, Qt::Horizontal).toString();
    texts.removeAll(QString());
    if (const QString dir = qEnvironmentVariable("TERRAGEST_RENDER_DIR"); !dir.isEmpty()) {
        dialog.show();
        dialog.grab().save(dir + (mode == QFileDialog::AcceptSave ? u"/save"_s : u"/open"_s) +
                           u"dialog.png"_s);
    }
    return texts;
}

} // namespace

class QtRomanianTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programStartsWithQtInRomanian() {
        QVERIFY(application());
        QVERIFY(!application()->qtRomanian().source().isEmpty());
        QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), u"LTR"_s);
    }

    void fileDialogShowsRomanian_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        const QStringList common{u"Caută în:"_s,
                                 u"&Nume fișier:"_s,
                                 u"Fișiere de tipul:"_s,
                                 u"Renunță"_s,
                                 u"Înapoi"_s,
                                 u"Înainte"_s,
                                 u"Dosarul părinte"_s,
                                 u"Creează un dosar nou"_s,
                                 u"Vedere listă"_s,
                                 u"Vedere detaliată"_s,
                                 u"&Redenumește"_s,
                                 u"Ș&terge"_s,
                                 u"Afișează fișierele &ascunse"_s,
                                 u"Dosar &nou"_s,
                                 u"Nume"_s,
                                 u"Mărime"_s,
                                 u"Tip"_s,
                                 u"Data modificării"_s};
        QTest::newRow("save") << int(QFileDialog::AcceptSave)
                              << (common + QStringList{u"&Salvează"_s});
        QTest::newRow("open") << int(QFileDialog::AcceptOpen)
                              << (common + QStringList{u"&Deschide"_s});
    }
    void fileDialogShowsRomanian() {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        const QStringList shown = fileDialogTexts(QFileDialog::AcceptMode(mode));
        for (const QString& text : expected)
            QVERIFY2(shown.contains(text), qPrintable(text + u" not in: "_s + shown.join(u" | ")));
    }

    // No text of the dialog stays as Qt wrote it: a text that Qt's catalogue lacks, or one
    // listed under the wrong class, would still show in English.
    void fileDialogLeavesNoEnglish() {
        ui::QtRomanian& romanian = application()->qtRomanian();
        romanian.uninstall();
        const QStringList english = fileDialogTexts(QFileDialog::AcceptSave);
        QVERIFY(romanian.install());
        const QStringList shown = fileDialogTexts(QFileDialog::AcceptSave);
        QVERIFY(english.contains(u"Look in:"_s)); // the comparison sees Qt's own texts
        for (const QString& text : english)
            QVERIFY2(!shown.contains(text), qPrintable(text));
    }

    // The columns of the program's file dialogs are Romanian whatever the system's locale: the
    // date of a file as "dd.MM.yyyy HH:mm", a size with a decimal comma, and neither cut.
    void fileDialogColumnsFollowTheRomanianLocale() {
        QTemporaryDir dir;
        const QDateTime when(QDate(2027, 1, 4), QTime(9, 5));
        QFile file(dir.filePath(u"Contracte.tgs"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1536, 'x'));
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite)); // the time set after the last write
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();
        const QLocale before = QLocale();
        QLocale::setDefault(QLocale::c()); // the program's own fixed formats

        ui::RomanianFileDialog dialog(nullptr, u"Alegeti salvarea"_s, dir.path());
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tree = dialog.findChild<QTreeView*>(u"treeView"_s);
        QVERIFY(tree);
        QModelIndex row;
        QTRY_VERIFY_WITH_TIMEOUT((row = tree->model()->index(0, 0, tree->rootIndex())).isValid() &&
                                     row.data().toString() == u"Contracte.tgs"_s,
                                 5000);
        const QString date = row.siblingAtColumn(3).data().toString();
        const QString size = row.siblingAtColumn(1).data().toString();
        const QString kind = row.siblingAtColumn(2).data().toString();
        QCOMPARE(kind, u"Fisier TGS"_s);
        QCOMPARE(date, u"04.01.2027 09:05"_s);
        QVERIFY2(size.startsWith(u"1,5 "_s), qPrintable(size)); // a decimal comma
        // Each column as wide as its text in the view's own font.
        const QFontMetrics metrics(tree->font());
        for (const auto& [column, text] :
             {std::pair{3, date}, std::pair{1, size}, std::pair{2, kind}})
            QVERIFY2(tree->header()->sectionSize(column) > metrics.horizontalAdvance(text),
                     qPrintable(text));
        QTRY_VERIFY(tree->header()->sectionViewportPosition(3) + tree->header()->sectionSize(3) <=
                    tree->viewport()->width()); // in sight, not past the dialog's edge
        for (int column = 1; column < tree->header()->count(); ++column)
            QVERIFY(tree->header()->sectionSize(column) >= tree->header()->sectionSizeHint(column));
        auto* places = dialog.findChild<QListView*>(u"sidebar"_s);
        QVERIFY(places);
        QVERIFY(places->viewport()->width() >= places->sizeHintForColumn(0));
        if (const QString out = qEnvironmentVariable("TERRAGEST_RENDER_DIR"); !out.isEmpty())
            dialog.grab().save(out + u"/filedialog-columns.png"_s);
        dialog.close();
        QLocale::setDefault(before);

        // The program's dialogs are this one.
        ui::TErori box;
        ui::TContor progress;
        ui::WidgetInteraction interaction(box, progress);
        QString seen;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            seen =
                QString::fromLatin1(QApplication::activeModalWidget()->metaObject()->className());
            QApplication::activeModalWidget()->close();
        });
        QCOMPARE(interaction.openFileName(u"Alegeti"_s, dir.path(), {}), QString());
        QCOMPARE(seen, u"ui::RomanianFileDialog"_s);
    }

    void standardButtonsSpeakRomanian_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QMessageBox::Ok) << u"OK"_s;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << u"Renunță"_s;
        QTest::newRow("Yes") << int(QMessageBox::Yes) << u"&Da"_s;
        QTest::newRow("No") << int(QMessageBox::No) << u"&Nu"_s;
        QTest::newRow("Save") << int(QMessageBox::Save) << u"Salvează"_s;
        QTest::newRow("Close") << int(QMessageBox::Close) << u"Închide"_s;
        QTest::newRow("Apply") << int(QMessageBox::Apply) << u"Aplică"_s;
        QTest::newRow("Discard") << int(QMessageBox::Discard) << u"Nu salva"_s;
        QTest::newRow("Retry") << int(QMessageBox::Retry) << u"Reîncearcă"_s;
        QTest::newRow("Yes to All") << int(QMessageBox::YesToAll) << u"Da la &toate"_s;
        QTest::newRow("No to All") << int(QMessageBox::NoToAll) << u"Nu la t&oate"_s;
    }
    void standardButtonsSpeakRomanian() {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, u"T"_s, u"Q"_s,
                        QMessageBox::StandardButtons(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    }

    void detailsPromptAndProgressSpeakRomanian() {
        QMessageBox box(QMessageBox::Warning, u"T"_s, u"Q"_s, QMessageBox::Ok);
        box.setDetailedText(u"details"_s);
        QStringList texts;
        for (const QAbstractButton* b : box.buttons())
            texts << b->text();
        QVERIFY2(texts.contains(u"Arată detaliile..."_s), qPrintable(texts.join(u" | ")));

        QInputDialog prompt;
        prompt.show(); // the buttons are made when the prompt first shows
        const auto* buttons = prompt.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Renunță"_s);
        QCOMPARE(prompt.labelText(), u"Introduceți o valoare:"_s);
        prompt.hide();

        QProgressDialog progress;
        const auto* cancel = progress.findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), u"Renunță"_s);
    }

    void editMenusSpeakRomanian_data() {
        QTest::addColumn<bool>("plainText");
        QTest::newRow("line") << false;
        QTest::newRow("text") << true;
    }
    void editMenusSpeakRomanian() {
        QFETCH(bool, plainText);
        std::unique_ptr<QWidget> field;
        std::unique_ptr<QMenu> menu;
        if (plainText) {
            auto* edit = new QPlainTextEdit(u"text"_s);
            field.reset(edit);
            menu.reset(edit->createStandardContextMenu());
        } else {
            auto* edit = new QLineEdit(u"text"_s);
            field.reset(edit);
            menu.reset(edit->createStandardContextMenu());
        }
        const QStringList texts = menuTexts(*menu);
        const QStringList expected{u"&Anulează"_s, u"&Refă"_s,  u"&Taie"_s,         u"&Copiază"_s,
                                   u"&Lipește"_s,  u"Șterge"_s, u"Selectează tot"_s};
        QCOMPARE(texts, expected);
        // Each item keeps a letter of its own for the keyboard.
        const QStringList letters = mnemonics(texts);
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
    }

    // The calendar a date field drops down names the months and days in Romanian, Monday first,
    // while the field itself keeps the program's own format.
    void dateFieldCalendarIsRomanian() {
        QDateEdit field(QDate(2024, 8, 15));
        field.setDisplayFormat(u"dd.MM.yyyy"_s);
        field.setCalendarPopup(true);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The arrow at the right end drops the calendar down.
        QTest::mouseClick(&field, Qt::LeftButton, {},
                          QPoint(field.width() - 4, field.height() / 2));
        auto* calendar = field.findChild<QCalendarWidget*>();
        QVERIFY(calendar && calendar->isVisible());
        const auto closed = qScopeGuard([calendar] { calendar->window()->close(); });
        if (const QString dir = qEnvironmentVariable("TERRAGEST_RENDER_DIR"); !dir.isEmpty())
            calendar->window()->grab().save(dir + u"/calendar.png"_s);
        const auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
        QVERIFY(month);
        QCOMPARE(month->text(), u"august"_s);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(field.text(), u"15.08.2024"_s);
        QCOMPARE(field.locale(), QLocale());
    }

    // Qt's own catalogue is preferred; the carried one stands in when Qt has none, or only a
    // damaged one.
    void catalogueChoice_data() {
        QTest::addColumn<QByteArray>("qtOwn"); // empty: Qt has no Romanian catalogue
        QTest::addColumn<bool>("qtOwnChosen");
        QFile carried(ui::QtRomanian::CarriedCatalogue);
        QVERIFY(carried.open(QIODevice::ReadOnly));
        QTest::newRow("Qt has one") << carried.readAll() << true;
        QTest::newRow("Qt has none") << QByteArray() << false;
        QTest::newRow("Qt's is damaged") << QByteArray("not a catalogue") << false;
    }
    void catalogueChoice() {
        QFETCH(QByteArray, qtOwn);
        QFETCH(bool, qtOwnChosen);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString qtFile = folder.filePath(u"qtbase_ro.qm"_s);
        if (!qtOwn.isEmpty()) {
            QFile f(qtFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(qtOwn);
        }
        ui::QtRomanian romanian;
        QVERIFY(romanian.install(folder.path()));
        QCOMPARE(romanian.source(), qtOwnChosen ? qtFile : ui::QtRomanian::CarriedCatalogue);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Renunță"_s);
    }

    // The carried catalogue writes Romanian with the comma-below letters, never the cedilla ones.
    void carriedCatalogueUsesCommaBelowLetters() {
        QFile ts(QStringLiteral(TEST_SOURCE_DIR "/../../src/ui/translations/qtbase_ro.ts"));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ts.readAll());
        QVERIFY(text.contains(u'ș') && text.contains(u'ț'));
        for (const QChar cedilla : {u'ş', u'ţ', u'Ş', u'Ţ'})
            QVERIFY2(!text.contains(cedilla), qPrintable(QString(cedilla)));
    }
};

int main(int argc, char** argv) {
    ui::Application application(argc, argv);
    QtRomanianTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qtromanian_test.moc"
