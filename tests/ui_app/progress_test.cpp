// The progress window: the remembered disabled window, nesting, the bar's limits; and the nesting
// of the interaction seam's progress calls on top of it.
#include "ui/app/cylinderbar.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/widgetinteraction.h"

#include <QLabel>
#include <QTest>

using ui::TContor;

class ProgressTest : public QObject {
    Q_OBJECT
private:
    // A visible, active window for ShowProgress to disable.
    std::unique_ptr<QWidget> activeWindow() {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("Caller"));
        w->resize(200, 100);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the test window did not become active");
        return w;
    }

private Q_SLOTS:
    void layout() {
        TContor contor;
        QCOMPARE(contor.size(), QSize(323, 65));
        QCOMPARE(contor.bar()->geometry(), QRect(14, 28, 300, 24));
        QCOMPARE(contor.bar()->maximum(), 100);
        auto* descr = contor.findChild<QLabel*>(QStringLiteral("Descr"));
        QVERIFY(descr);
        QCOMPARE(descr->pos(), QPoint(16, 12));
        QVERIFY(contor.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(contor.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(contor.cursor().shape(), Qt::WaitCursor);
    }

    void showDisablesTheActiveWindow_hideEnablesIt() {
        auto caller = activeWindow();
        QCOMPARE(QApplication::activeWindow(), caller.get());
        TContor contor;
        contor.ShowProgress();
        QVERIFY(contor.isVisible());
        QVERIFY(!caller->isEnabled());
        QCOMPARE(caller->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(contor.rememberedWindow(), caller.get());

        contor.HideProgress();
        QVERIFY(!contor.isVisible());
        QVERIFY(caller->isEnabled());
        QCOMPARE(caller->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(contor.rememberedWindow(), nullptr);
    }

    // Showing while shown only resets the bar; the first hide closes the window and enables the
    // remembered one again.
    void showTwice_oneHideEnablesTheRememberedWindow() {
        auto caller = activeWindow();
        TContor contor;
        contor.ShowProgress();
        contor.bar()->setValue(40);
        contor.ShowProgress();
        QCOMPARE(contor.bar()->value(), 0);
        QCOMPARE(contor.rememberedWindow(), caller.get());
        QVERIFY(!caller->isEnabled());

        contor.HideProgress();
        QVERIFY(!contor.isVisible());
        QVERIFY(caller->isEnabled());

        // Hiding again while hidden changes nothing.
        caller->setEnabled(false);
        contor.HideProgress();
        QVERIFY(!caller->isEnabled());
    }

    void stepStopsAtTheMaximum() {
        TContor contor;
        contor.bar()->setMaximum(3);
        for (int i = 0; i < 5; ++i)
            contor.StepProgress();
        QCOMPARE(contor.bar()->value(), 3);
        QCOMPARE(contor.bar()->percentText(), QStringLiteral("100%"));
        contor.bar()->setValue(1);
        QCOMPARE(contor.bar()->percentText(), QStringLiteral("33%"));
        contor.bar()->setMaximum(0);
        QCOMPARE(contor.bar()->percentText(), QStringLiteral("0%"));
    }

    // The seam counts: logic that nests its progress calls keeps the window until the outermost
    // hide.
    void interactionNestsShowAndHide() {
        auto caller = activeWindow();
        ui::TErori box;
        TContor contor;
        ui::WidgetInteraction seam(box, contor);
        seam.showProgress(QStringLiteral("Salvez datele..."), 10);
        seam.stepProgress(3);
        QCOMPARE(contor.bar()->value(), 3);
        seam.showProgress(QStringLiteral("Pregatesc datele..."), 5);
        QCOMPARE(contor.description(), QStringLiteral("Pregatesc datele..."));
        QCOMPARE(contor.bar()->value(), 0);
        QCOMPARE(contor.bar()->maximum(), 5);
        seam.hideProgress();
        QVERIFY(contor.isVisible());
        QVERIFY(!caller->isEnabled());
        seam.hideProgress();
        QVERIFY(!contor.isVisible());
        QVERIFY(caller->isEnabled());
        seam.hideProgress(); // one too many: nothing happens
        QCOMPARE(seam.progressDepth(), 0);
    }
};

QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
