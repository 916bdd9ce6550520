#include "fresh_flyer_test.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

constexpr auto SoakLength = std::chrono::seconds(60);
// Single clicks further apart than any double-click interval, so that none of them ends the
// program.
constexpr double SecondsBetweenPresses = 0.6;
// Keys of every kind but Escape: commands, keypad, letters, digits, editing and function keys,
// modifiers alone.
const QStringList Keys{"plus",      "comma",      "minus",     "period",      "slash",
                       "asterisk",  "space",      "KP_Add",    "KP_Subtract", "KP_Multiply",
                       "KP_Divide", "KP_Decimal", "a",         "Z",           "5",
                       "Return",    "Tab",        "BackSpace", "F1",          "Shift_L",
                       "Control_L", "Up",         "Delete",    "equal",       "KP_Enter"};

qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qint64 median(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A position in the client area, or anywhere on the 1024 × 768 screen but on the title bar:
// a press there hands the pointer to the compositor, which moves the window wherever the
// pointer goes next, off the output too, and one on its close button ends the program. The
// title bar's drag and close have tests of their own.
QStringList randomMove(const FlyerSession& session, QRandomGenerator& random) {
    if (random.bounded(3) != 0) {
        return session.pointerMoveTo(
            {random.bounded(ClientSize.width()), random.bounded(ClientSize.height())});
    }
    QPoint anywhere;
    do
        anywhere = QPoint(random.bounded(1024), random.bounded(768));
    while (session.titleBarOnScreen().contains(anywhere));
    return {"mousemove", QString::number(anywhere.x()), QString::number(anywhere.y())};
}

// One burst of the viewer's abuse, as one xdotool command chain: keys and moves, then at most
// one press, either a click or a drag with the button held, inside or outside the window.
QStringList randomBurst(const FlyerSession& session, QRandomGenerator& random) {
    QStringList chain;
    for (int n = 0; n < 12; ++n) {
        if (random.bounded(2) == 0)
            chain << "key" << Keys.at(random.bounded(Keys.size()));
        else
            chain << randomMove(session, random);
    }
    switch (random.bounded(3)) {
    case 0:
        chain << "click"
              << "1";
        break;
    case 1:
        chain << "mousedown"
              << "1" << randomMove(session, random) << randomMove(session, random) << "mouseup"
              << "1";
        break;
    default:
        break;
    }
    return chain << "sleep" << QString::number(SecondsBetweenPresses);
}

} // namespace

class SoakTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void survivesAMinuteOfRandomInput() {
        QRandomGenerator random(20261212);
        QList<qint64> resident;
        int bursts = 0;
        const auto end = std::chrono::steady_clock::now() + SoakLength;
        while (std::chrono::steady_clock::now() < end) {
            QVERIFY2(session_.runTool("xdotool", randomBurst(session_, random)), "xdotool failed");
            QVERIFY2(session_.isRunning(), qPrintable("the program ended: " + session_.output()));
            resident << residentKiB(session_.processId());
            ++bursts;
        }
        // Early samples against late ones: the medians hide a frame's worth of jitter.
        const qint64 early = median(resident.mid(0, 10));
        const qint64 late = median(resident.mid(resident.size() - 10));
        qInfo("%d bursts; resident memory %lld KiB early, %lld KiB late, %lld KiB at most", bursts,
              early, late, *std::max_element(resident.begin(), resident.end()));
        QVERIFY2(late - early < 1024, "resident memory grew by a MiB or more");

        // Still answering: Escape ends it within a pass at the slowest pointer pace.
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY(session_.typeKey("Escape"));
        QVERIFY2(session_.waitForEnd(std::chrono::seconds(2)), "Escape did not end it");
        QCOMPARE(session_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session_.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(SoakTest)
#include "tst_e2e_soak.moc"
