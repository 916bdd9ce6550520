#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Installs the build into a scratch prefix, as a packager would, and checks what a desktop
// needs to offer the program in its menus.
class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsTheProgram();
    void desktopEntryIsValid();
    void icons_data();
    void icons();

private:
    QTemporaryDir prefix_;
};

namespace {
QString run(const QString& program, const QStringList& arguments, int* status) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}
} // namespace

void InstallTest::initTestCase() {
    int status = 0;
    const QString output =
        run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix_.path()}, &status);
    QVERIFY2(status == 0, qPrintable(output));
}

void InstallTest::installsTheProgram() {
    const QFileInfo program(prefix_.filePath("bin/quorvanel-flyer"));
    QVERIFY(program.isFile());
    QVERIFY(program.isExecutable());
}

void InstallTest::desktopEntryIsValid() {
    const QString entry = prefix_.filePath("share/applications/quorvanel-flyer.desktop");
    int status = 0;
    const QString output = run("desktop-file-validate", {entry}, &status);
    QVERIFY2(status == 0 && output.isEmpty(), qPrintable(output));

    QSettings settings(entry, QSettings::IniFormat);
    settings.beginGroup("Desktop Entry");
    QVERIFY(QFileInfo(prefix_.filePath("bin/" + settings.value("Exec").toString())).isFile());
    QCOMPARE(settings.value("Icon").toString(), QStringLiteral("quorvanel-flyer"));
}

void InstallTest::icons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void InstallTest::icons() {
    QFETCH(int, size);
    const QImage icon(prefix_.filePath(
        QStringLiteral("share/icons/hicolor/%1x%1/apps/quorvanel-flyer.png").arg(size)));
    QCOMPARE(icon.size(), QSize(size, size));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
