/*
 * Ends a freshly started program in each of four ways, one data row per way, and requires that it
 * then exits normally with status 0 within PassTimeout. Each case in the switch only triggers its
 * ending. The shared check after the switch waits for the process, then reads its exit status and
 * code.
 */
#include "fresh_flyer_test.h"

#include <QTest>

enum class Ending { EscapeKey, DoubleClick, CloseRequest, WindowDestroyed };
// Registers the enum with Qt's meta-type system, which QTest::addColumn and QFETCH need in order
// to store and fetch it as a column of test data.
Q_DECLARE_METATYPE(Ending)

class EndingTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void endsWithStatusZero_data() {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("Escape") << Ending::EscapeKey;
        QTest::newRow("double-click on the picture") << Ending::DoubleClick;
        QTest::newRow("the desktop's close") << Ending::CloseRequest;
        QTest::newRow("window destroyed by another client") << Ending::WindowDestroyed;
    }

    void endsWithStatusZero() {
        QFETCH(Ending, ending);
        switch (ending) {
        case Ending::EscapeKey:
            QVERIFY(session_.typeKey(QStringLiteral("Escape")));
            break;
        case Ending::DoubleClick:
            // The pointer goes to the picture's centre first, so the double-click lands on the
            // picture. A failed move reports the session's error.
            QVERIFY2(session_.movePointer(PictureRect.center()), qPrintable(session_.error()));
            QVERIFY(session_.doubleClick());
            break;
        case Ending::CloseRequest:
            QVERIFY(session_.closeWindow());
            break;
        case Ending::WindowDestroyed:
            if (session_.onWayland())
                QSKIP("only on X11 can another client destroy the program's window");
            QVERIFY(
                session_.runTool(QStringLiteral("xdotool"), {QStringLiteral("windowclose"),
                                                             QString::number(session_.window())}));
            break;
        }
        QVERIFY2(session_.waitForEnd(PassTimeout), "the program is still running");
        QCOMPARE(session_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session_.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(EndingTest)
#include "tst_e2e_ending.moc"
