// The program people start, on a real X server or, with E2E_PLATFORM=wayland, as a client of
// weston: after a few frames Escape ends it, and Qt's event loop returns and takes everything
// down in its own order (the form, the window-system objects that watch and show it, the window,
// the application). Built with the address sanitizer, the program fails with a report where an
// object outlives what it refers to, is deleted twice, or is never deleted.
#include "flyer_session.h"

#include <QTest>

class TeardownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(session_.prepare(), qPrintable(session_.error())); }

    void escapeEndsTheProgramCleanly() {
        QVERIFY2(session_.launch(), qPrintable(session_.error()));
        // The start-up pace's first pass, and the frame loop at the pointer's quickest.
        QVERIFY2(session_.watch().waitForFrame(1, PassTimeout),
                 qPrintable(session_.watch().describe()));
        QVERIFY2(session_.movePointer(PictureRect.topLeft()), qPrintable(session_.error()));
        QVERIFY(session_.typeKey(QStringLiteral("Escape")));
        QVERIFY2(session_.waitForEnd(PassTimeout), "the program is still running");
        const QString said = session_.output();
        QVERIFY2(!said.contains(QLatin1String("Sanitizer")), qPrintable(said));
        QCOMPARE(session_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session_.exitCode(), 0);
    }

private:
    FlyerSession session_;
};

QTEST_MAIN(TeardownTest)
#include "teardown_test.moc"
