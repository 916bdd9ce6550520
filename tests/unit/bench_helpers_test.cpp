// The benchmark's pure helpers (bench/): medians and percentiles, the draw-to-screen delay
// arithmetic, the reading of a child's reports, the starting of a child that cannot start, a
// floor client's rate, the shm buffers' share of a process's memory and the look-up of a pace.

#include "child_process.h"
#include "figures.h"
#include "floor_rate.h"
#include "report_names.h"
#include "reports.h"
#include "screen_delay.h"
#include "shared_memory.h"
#include "statistics.h"

#include <QTest>

#include <cmath>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

using Values = std::vector<double>;
using Drawings = std::vector<Drawing>;

namespace {

// NaN stands for "none", and equals itself here.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

class BenchHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void median_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << Values{} << double(NAN);
        QTest::newRow("one") << Values{7} << 7.0;
        QTest::newRow("odd count, unsorted") << Values{9, 1, 5} << 5.0;
        QTest::newRow("even count: mean of the middle two") << Values{4, 1, 3, 2} << 2.5;
        QTest::newRow("repeats") << Values{2, 2, 9, 2} << 2.0;
    }
    void median() {
        QFETCH(Values, values);
        QFETCH(double, expected);
        QVERIFY2(same(::median(values), expected), qPrintable(QString::number(::median(values))));
    }

    void percentile_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("expected");
        Values twenty;
        for (int i = 20; i >= 1; --i)
            twenty.push_back(i);
        QTest::newRow("none") << Values{} << 0.95 << double(NAN);
        QTest::newRow("95th of 1..20: the 19th") << twenty << 0.95 << 19.0;
        QTest::newRow("95th of 1..10: the 10th")
            << Values{5, 1, 2, 3, 4, 6, 7, 8, 9, 10} << 0.95 << 10.0;
        QTest::newRow("share 1: the largest") << Values{3, 8, 1} << 1.0 << 8.0;
        QTest::newRow("share 0: the smallest") << Values{3, 8, 1} << 0.0 << 1.0;
        QTest::newRow("50th of 4: the 2nd, no mean") << Values{4, 1, 3, 2} << 0.5 << 2.0;
    }
    void percentile() {
        QFETCH(Values, values);
        QFETCH(double, share);
        QFETCH(double, expected);
        const double got = ::percentile(values, share);
        QVERIFY2(same(got, expected), qPrintable(QString::number(got)));
    }

    void screenDelays_data() {
        QTest::addColumn<Values>("drawStarts");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<Drawings>("drawings");
        QTest::addColumn<Values>("delays");
        QTest::addColumn<Values>("periods");
        QTest::addColumn<int>("late");
        QTest::addColumn<double>("latestAfterNext");
        QTest::addColumn<int>("unseen");
        // Frames cover 10 pixels.
        QTest::newRow("within their passes; early and small drawings passed over")
            << Values{0, 100, 200, 300} << 1 << 2
            << Drawings{{50, 10}, {110, 10}, {150, 1}, {220, 10}} << Values{10, 20}
            << Values{100, 100} << 0 << 0.0 << 0;
        QTest::newRow("late: on the screen after the next pass started")
            << Values{0, 100, 200} << 0 << 1 << Drawings{{130, 10}, {240, 10}} << Values{130, 140}
            << Values{100, 100} << 2 << 40.0 << 0;
        QTest::newRow("unseen: the drawings ran out")
            << Values{0, 100, 200} << 0 << 2 << Drawings{{10, 10}} << Values{10} << Values{100} << 0
            << 0.0 << 2;
        QTest::newRow("the run's last pass has no period")
            << Values{0, 100} << 1 << 1 << Drawings{{105, 10}} << Values{5} << Values{} << 0 << 0.0
            << 0;
        QTest::newRow("a drawing of several frames' area shows one")
            << Values{0, 100} << 0 << 1 << Drawings{{20, 30}, {130, 10}} << Values{20, 30}
            << Values{100} << 0 << 0.0 << 0;
    }
    void screenDelays() {
        QFETCH(Values, drawStarts);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(Drawings, drawings);
        QFETCH(Values, delays);
        QFETCH(Values, periods);
        QFETCH(int, late);
        QFETCH(double, latestAfterNext);
        QFETCH(int, unseen);
        ScreenDelays got;
        addScreenDelays(got, drawStarts, static_cast<std::size_t>(first),
                        static_cast<std::size_t>(last), drawings, 10);
        QCOMPARE(got.delaysNs, delays);
        QCOMPARE(got.periodsNs, periods);
        QCOMPARE(got.late, late);
        QCOMPARE(got.latestAfterNextNs, latestAfterNext);
        QCOMPARE(got.unseen, unseen);
    }

    // Quicker than the refresh: pairs by time, so that a frame replaced before any repaint does
    // not shift every later pairing by one.
    void newestFrameDelays_data() {
        QTest::addColumn<Values>("drawStarts");
        QTest::addColumn<Values>("drawEnds");
        QTest::addColumn<Drawings>("drawings");
        QTest::addColumn<Values>("delays");
        QTest::addColumn<Values>("periods");
        QTest::addColumn<int>("late");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<int>("unseen");
        // Frames cover 10 pixels.
        QTest::newRow("each frame shown before the next is ready")
            << Values{0, 100, 200} << Values{10, 110, 210}
            << Drawings{{50, 10}, {150, 10}, {250, 10}} << Values{50, 50, 50} << Values{100, 100}
            << 0 << 0 << 0;
        QTest::newRow("frames replaced before a repaint shift no later pairing")
            << Values{0, 10, 20, 30} << Values{5, 15, 25, 35} << Drawings{{18, 10}, {40, 10}}
            << Values{8, 10} << Values{10} << 0 << 2 << 0;
        QTest::newRow("a drawing before a frame's handover, or too small, shows none of it")
            << Values{0, 100} << Values{50, 150} << Drawings{{40, 10}, {55, 1}, {60, 10}, {160, 10}}
            << Values{60, 60} << Values{100} << 0 << 0 << 0;
        QTest::newRow("late: on the screen after the next pass started")
            << Values{0, 100} << Values{10, 150} << Drawings{{105, 10}, {160, 10}}
            << Values{105, 60} << Values{100} << 1 << 0 << 0;
        QTest::newRow("unseen: the drawings ran out")
            << Values{0, 100, 200} << Values{10, 110, 210} << Drawings{{50, 10}} << Values{50}
            << Values{100} << 0 << 0 << 2;
    }
    void newestFrameDelays() {
        QFETCH(Values, drawStarts);
        QFETCH(Values, drawEnds);
        QFETCH(Drawings, drawings);
        QFETCH(Values, delays);
        QFETCH(Values, periods);
        QFETCH(int, late);
        QFETCH(int, replaced);
        QFETCH(int, unseen);
        ScreenDelays got;
        addNewestFrameDelays(got, drawStarts, drawEnds, 0, drawStarts.size() - 1, drawings, 10);
        QCOMPARE(got.delaysNs, delays);
        QCOMPARE(got.periodsNs, periods);
        QCOMPARE(got.late, late);
        QCOMPARE(got.replaced, replaced);
        QCOMPARE(got.unseen, unseen);
    }

    void delayFigureInMs() {
        ScreenDelays delays;
        delays.delaysNs = {2e6, 1e6, 3e6};
        delays.periodsNs = {10e6, 12e6, 11e6};
        delays.late = 1;
        delays.latestAfterNextNs = 0.5e6;
        delays.unseen = 2;
        delays.replaced = 4;
        const DelayFigure figure = delayFigure("0", delays);
        QCOMPARE(figure.pace, std::string("0"));
        QCOMPARE(figure.periodMs, 11.0);
        QCOMPARE(figure.medianMs, 2.0);
        QCOMPARE(figure.p95Ms, 3.0);
        QCOMPARE(figure.maxMs, 3.0);
        QCOMPARE(figure.samples, 3);
        QCOMPARE(figure.late, 1);
        QCOMPARE(figure.latestLateMs, 0.5);
        QCOMPARE(figure.unseen, 2);
        QCOMPARE(figure.replaced, 4);
    }

    // A table row must never show one pace's figures under another's name.
    void paceByLabel() {
        ServerFigures on;
        on.server = "weston";
        // Labels moved in whole: GCC 12 at -O2 takes a copy into a fresh pace for an
        // overlapping one.
        on.paces.push_back({});
        on.paces.back().label = std::string(reports::pace::Count0);
        on.paces.push_back({});
        on.paces.back().label = std::string(reports::pace::Start);
        on.paces.back().askedNs = 3e9;
        QCOMPARE(on.pace(reports::pace::Start).askedNs, 3e9);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, on.pace(reports::pace::Count8516));
    }

    void floorRate_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("rate"); // NaN: refused
        QTest::newRow("once a refresh") << QString(reports::FloorAtRefresh) << 0.0;
        QTest::newRow("frames a second") << "39.138" << 39.138;
        QTest::newRow("a whole number") << "60" << 60.0;
        QTest::newRow("nothing") << "" << double(NAN);
        QTest::newRow("zero") << "0" << double(NAN);
        QTest::newRow("below zero") << "-2" << double(NAN);
        QTest::newRow("not finite") << "inf" << double(NAN);
        QTest::newRow("not a number") << "nan" << double(NAN);
        QTest::newRow("a unit after it") << "33fps" << double(NAN);
        QTest::newRow("another word") << "fast" << double(NAN);
    }
    void floorRate() {
        QFETCH(QString, word);
        QFETCH(double, rate);
        const std::optional<double> got = parseFloorRate(word.toStdString());
        QCOMPARE(got.has_value(), !std::isnan(rate));
        if (got)
            QCOMPARE(*got, rate);
    }

    void sharedMemory_data() {
        QTest::addColumn<QString>("smaps");
        QTest::addColumn<double>("kib");
        const auto mapping = [](const char* path, int rssKib) {
            return QStringLiteral(
                       "7f00a000-7f00b000 rw-s 00000000 00:01 1035                       "
                       "%1\nSize:               4096 kB\nRss:                %2 kB\n"
                       "Pss:                  12 kB\nVmFlags: rd wr sh mr mw me ms sd\n")
                .arg(QString::fromLatin1(path))
                .arg(rssKib);
        };
        const QString others = mapping("/usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.4.2", 5000) +
                               mapping("[heap]", 9000) + mapping("", 300);
        QTest::newRow("no shm") << others << 0.0;
        QTest::newRow("a wl_shm pool in a memfd")
            << others + mapping("/memfd:wayland-shm (deleted)", 1356) << 1356.0;
        QTest::newRow("memfd, /dev/shm and SysV together")
            << mapping("/memfd:floor-frames (deleted)", 24000) + others +
                   mapping("/dev/shm/qt-shm-1 (deleted)", 100) +
                   mapping("/SYSV00000000 (deleted)", 50)
            << 24150.0;
        QTest::newRow("a file whose name only holds memfd")
            << mapping("/home/someone/memfd:notes", 70) << 0.0;
        QTest::newRow("nothing at all") << QString() << 0.0;
    }
    void sharedMemory() {
        QFETCH(QString, smaps);
        QFETCH(double, kib);
        QCOMPARE(sharedMemoryKib(smaps.toStdString()), kib);
    }

    void reportLines_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("first"); // NaN: never reported
        QTest::addColumn<int>("count");
        const QString frame0 = reports::Frame0Ns;
        const QString period = QString::fromStdString(
            reports::paceReport(reports::pace::Count0, reports::pace_figure::PeriodNs));
        const QString drawStart = reports::DrawStartNs;
        const QString output = frame0 + " 12\nnot a report\n" + period + " 3.5\n" + drawStart +
                               " 1\n" + drawStart + " 2\n";
        QTest::newRow("one value") << output << frame0 << 12.0 << 1;
        QTest::newRow("a pace's figure") << output << period << 3.5 << 1;
        QTest::newRow("one a line, in order") << output << drawStart << 1.0 << 2;
        QTest::newRow("never written") << output << QString(reports::VmHwmKib) << double(NAN) << 0;
        QTest::newRow("no output at all") << QString() << frame0 << double(NAN) << 0;
    }
    void reportLines() {
        QFETCH(QString, output);
        QFETCH(QString, name);
        QFETCH(double, first);
        QFETCH(int, count);
        const Reports reported = parseReports(output.toStdString());
        const std::string run = "the start-up run 1 of 7 on X";
        if (std::isnan(first)) {
            try {
                firstReported(reported, name.toStdString(), run);
                QFAIL("no MissingReport");
            } catch (const MissingReport& missing) {
                QCOMPARE(QString(missing.what()),
                         QString::fromStdString(run) + " never reported \"" + name + "\"");
            }
            return;
        }
        QCOMPARE(firstReported(reported, name.toStdString(), run), first);
        QCOMPARE(static_cast<int>(reportedValues(reported, name.toStdString(), run).size()), count);
    }

    void childThatCannotStart() {
        try {
            startChild({{"quorvanel-no-such-player"}, {}, {}, {}}, -1);
            QFAIL("no StartFailure");
        } catch (const StartFailure& failure) {
            QCOMPARE(QString(failure.what()),
                     "quorvanel-no-such-player: could not start: No such file or directory");
        }
    }

    void childExitStatus_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("described");
        QTest::newRow("success") << "exit 0"
                                 << "exited with status 0";
        QTest::newRow("failure") << "exit 3"
                                 << "exited with status 3";
        QTest::newRow("signal") << "kill -SEGV $$"
                                << "killed by signal 11 (Segmentation fault)";
    }
    void childExitStatus() {
        QFETCH(QString, script);
        QFETCH(QString, described);
        const pid_t child = startChild({{"sh", "-c", script.toStdString()}, {}, {}, {}}, -1);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(QString::fromStdString(describeWaitStatus(status)), described);
        QVERIFY(!stoppedByTerm(status));
    }
};

QTEST_APPLESS_MAIN(BenchHelpersTest)
#include "bench_helpers_test.moc"
