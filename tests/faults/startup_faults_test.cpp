/*
 * Starts the program in environments where it cannot open its window, or with a frame it cannot
 * decode. Each time it checks that the program ends normally with exit code 1, writes the expected
 * message to standard error and writes nothing to standard output. Each data row names the
 * program, a list of KEY=VALUE settings laid over the system environment, and a text the error
 * output must contain.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class StartupFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void endsWithAMessage_data();
    void endsWithAMessage();
};

void StartupFaultsTest::endsWithAMessage_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("message");

    QTest::newRow("a frame that cannot be decoded")
        << BROKEN_FRAME_PROGRAM << QStringList{"QT_QPA_PLATFORM=offscreen"}
        << "quorvanel-flyer: cannot decode frame 6 (Image7, :/frames/image07.jpg)";
    QTest::newRow("no X server reachable")
        << PROGRAM << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=", "DISPLAY=:4321"}
        << "quorvanel-flyer: cannot open its window: no display could be reached "
           "(WAYLAND_DISPLAY is \"\", DISPLAY is \":4321\")";
    // Qt tries Wayland first, then X11.
    QTest::newRow("no Wayland compositor reachable")
        << PROGRAM << QStringList{"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=wayland-4321", "DISPLAY="}
        << "quorvanel-flyer: cannot open its window: no display could be reached "
           "(WAYLAND_DISPLAY is \"wayland-4321\", DISPLAY is \"\")";
    QTest::newRow("no such platform plugin")
        << PROGRAM << QStringList{"QT_QPA_PLATFORM=nosuchplatform", "DISPLAY=:4321"}
        << "quorvanel-flyer: cannot open its window: Could not find the Qt platform plugin "
           "\"nosuchplatform\" in \"\". Install Qt's platform plugins";
    QTest::newRow("no display set")
        << PROGRAM << QStringList{"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "DISPLAY="}
        << "quorvanel-flyer: cannot open its window: no display could be reached";
}

void StartupFaultsTest::endsWithAMessage() {
    QFETCH(QString, program);
    QFETCH(QStringList, environment);
    QFETCH(QString, message);
    // A fresh runtime folder for each row, removed when the row ends, so the program looks for
    // Wayland sockets in an empty folder.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // Splits at the first '=': "DISPLAY=" sets DISPLAY to an empty value rather than removing it,
    // and "WAYLAND_DISPLAY=wayland-4321" gives the key WAYLAND_DISPLAY with the value
    // wayland-4321.
    for (const QString& setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program);
    QVERIFY(process.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // Containment rather than equality: the "no display set" message is the start of the two
    // longer display messages, so text around the expected message still passes.
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(process.readAllStandardOutput().isEmpty(), "nothing goes to standard output");
}

QTEST_GUILESS_MAIN(StartupFaultsTest)
#include "startup_faults_test.moc"
