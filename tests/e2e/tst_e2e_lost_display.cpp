/*
 * Takes the display server away while the program runs. The program must then end on its own, with
 * a normal exit, a non-zero code and a message in its output that names the broken connection's
 * window system.
 */
#include "fresh_flyer_test.h"

#include <QTest>

// Its own test program, since it takes the display server away from every case after it.
class LostDisplayTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void endsWithAMessageWhenTheDisplayServerGoes() {
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        session_.stopServer();
        QVERIFY2(session_.waitForEnd(PassTimeout), "the program outlived its display");
        QCOMPARE(session_.exitStatus(), QProcess::NormalExit);
        QCOMPARE_NE(session_.exitCode(), 0);
        const QString output = session_.output();
        // The %1 takes the session's own window system name, so one check serves whichever window
        // system the session runs.
        const QString message =
            QStringLiteral("quorvanel-flyer: The %1 connection broke").arg(session_.windowSystem());
        QVERIFY2(output.contains(message), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(LostDisplayTest)
#include "tst_e2e_lost_display.moc"
