// The splash window as the start-up shows it: size, frame, labels, bar and timer.
#include "ui/app/tform1.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Checks ui::TForm1 in two tests, each on its own instance, finding the child widgets by object
// name. The first reads the newly built window without showing it. The second takes it through
// showSplash, the progress calls, the status text and hideSplash, reading the widgets back along
// the way.
class TForm1Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_asTheStartupDrawsIt() {
        ui::TForm1 form;
        QCOMPARE(form.size(), QSize(399, 193));
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        auto* ver1 = form.findChild<QLabel*>(u"Ver1"_s);
        auto* ver2 = form.findChild<QLabel*>(u"Ver2"_s);
        QVERIFY(ver1 && ver2);
        QCOMPARE(ver1->text(), u"ver. 1.0134"_s);
        QCOMPARE(ver2->text(), u"ver. 1.0134"_s);
        // The same text twice, the navy copy two pixels right of and below the white one, as for a
        // drop shadow.
        QCOMPARE(ver2->pos() - ver1->pos(), QPoint(2, 2));
        QVERIFY(ver1->styleSheet().contains(u"white"_s));
        QVERIFY(ver2->styleSheet().contains(u"navy"_s));
        auto* status = form.findChild<QLabel*>(u"Label5"_s);
        QVERIFY(status);
        QCOMPARE(status->text(), u"Incarcare date"_s);
        auto* bar = form.findChild<QProgressBar*>(u"Bar1"_s);
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        // In milliseconds, so the timer ticks once a second.
        QCOMPARE(form.timer()->interval(), 1000);
    }

    void observer_movesTheBarAndHides() {
        ui::TForm1 form;
        form.showSplash();
        QVERIFY(form.isVisible());
        QVERIFY(form.timer()->isActive());
        form.setProgressMaximum(24);
        form.setProgressPosition(0);
        // Six steps more than the maximum of 24: the bar must stop at 24 and ignore the rest.
        for (int i = 0; i < 30; ++i)
            form.stepProgress();
        auto* bar = form.findChild<QProgressBar*>(u"Bar1"_s);
        QCOMPARE(bar->value(), 24);
        form.setStatusText(u"Verific baza de date ..."_s);
        QCOMPARE(form.findChild<QLabel*>(u"Label5"_s)->text(), u"Verific baza de date ..."_s);
        form.hideSplash();
        QVERIFY(!form.isVisible());
        // The wait cursor of the new window must not outlast the splash.
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
