#include "desktop_tools.h"
#include "flyer_session.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Makes the Debian package from this build, as scripts/package.sh does from its own, and checks
// it without installing anything on the machine: apt can satisfy its dependencies, Debian's
// and AppStream's checkers accept it, and the program unpacked from it runs.
class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aptResolvesItsDependencies();
    void controlFields_data();
    void controlFields();
    void lintianFindsNoErrors();
    void appStreamMetadataIsValid();
    void desktopEntryIsValid();
    void unpackedProgramRunsAndEndsOnEscape();

private:
    QString unpacked(const QString& path) const { return work_.filePath("root/" + path); }

    QTemporaryDir work_;
    QString package_;
};

void PackageTest::initTestCase() {
    QVERIFY(work_.isValid());
    int status = 0;
    QString output = run(CPACK_COMMAND,
                         {"--config", BUILD_DIR "/CPackConfig.cmake", "-B", work_.path()}, &status);
    QVERIFY2(status == 0, qPrintable(output));
    const QStringList packages = QDir(work_.path()).entryList({"*.deb"}, QDir::Files);
    QVERIFY2(packages.size() == 1, qPrintable(output));
    package_ = work_.filePath(packages.first());

    output = run("dpkg-deb", {"-x", package_, unpacked({})}, &status);
    QVERIFY2(status == 0, qPrintable(output));
}

void PackageTest::aptResolvesItsDependencies() {
    int status = 0;
    const QString output = run("apt-get", {"install", "--simulate", package_}, &status);
    QVERIFY2(status == 0, qPrintable(output));
    QVERIFY2(output.contains(
                 QRegularExpression("^Inst quorvanel-flyer ", QRegularExpression::MultilineOption)),
             qPrintable(output));
}

void PackageTest::controlFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    // From dpkg-shlibdeps; the X11 platform plugin, which Qt's libraries only recommend; and
    // the Qt whose private API the program was built against, under the name this release's
    // Qt gives it (that apt finds it is checked above).
    const QString depends = QStringLiteral("Depends");
    QTest::newRow("Depends: Qt Widgets") << depends << QStringLiteral("libqt6widgets6 \\(>=");
    QTest::newRow("Depends: libc") << depends << QStringLiteral("libc6 \\(>=");
    QTest::newRow("Depends: X11 plugin") << depends << QStringLiteral("qt6-qpa-plugins");
    QTest::newRow("Depends: Qt's ABI")
        << depends
        << QStringLiteral("qt6-base(-private)?-abi \\(= %1\\)")
               .arg(QRegularExpression::escape(QStringLiteral(QT_VERSION_STR)));
    QTest::newRow("Recommends") << QStringLiteral("Recommends") << QStringLiteral("qt6-wayland");
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("graphics");
}

void PackageTest::controlFields() {
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    int status = 0;
    const QString value = run("dpkg-deb", {"--field", package_, field}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(value.contains(QRegularExpression(pattern)), qPrintable(value));
}

void PackageTest::lintianFindsNoErrors() {
    int status = 0;
    const QString output = run("lintian", {package_}, &status);
    QVERIFY2(status == 0 &&
                 !output.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)),
             qPrintable(output));
}

void PackageTest::appStreamMetadataIsValid() {
    // The whole tree, so that the metadata's launchable is checked against the desktop entry
    // beside it; no network, as none of its addresses needs checking.
    // The project has no homepage and makes none up: newer validators warn that it is
    // missing, and that one warning is accepted; every other warning or error fails.
    int status = 0;
    const QString output =
        run("appstreamcli", {"validate-tree", "--no-net", unpacked({})}, &status);
    const QString acceptedWarning = QStringLiteral("url-homepage-missing");
    const QRegularExpression otherIssue(QStringLiteral("^\\s*[EW]: (?!.*%1)").arg(acceptedWarning),
                                        QRegularExpression::MultilineOption);
    QVERIFY2((status == 0 || output.contains(acceptedWarning)) && !output.contains(otherIssue),
             qPrintable(output));

    // What a software centre shows of the program.
    QFile metainfo(unpacked("usr/share/metainfo/org.example.quorvanel_flyer.metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(metainfo.readAll());
    for (const char* element : {"<summary>", "<description>", "<screenshot type=\"default\">",
                                "<content_rating type=\"oars-1.1\"",
                                "<launchable type=\"desktop-id\">quorvanel-flyer.desktop<"})
        QVERIFY2(text.contains(QLatin1String(element)), element);
}

void PackageTest::desktopEntryIsValid() {
    const QString entry = unpacked("usr/share/applications/quorvanel-flyer.desktop");
    const QString problems =
        desktopEntryProblems(entry, QStringLiteral("/usr/bin/quorvanel-flyer"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void PackageTest::unpackedProgramRunsAndEndsOnEscape() {
    FlyerSession session;
    QVERIFY2(session.prepare(), qPrintable(session.error()));
    QVERIFY2(session.launch(unpacked("usr/bin/quorvanel-flyer")), qPrintable(session.error()));
    QVERIFY(session.typeKey(QStringLiteral("Escape")));
    QVERIFY2(session.waitForEnd(PassTimeout), "the program is still running");
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 0);
}

QTEST_GUILESS_MAIN(PackageTest)
#include "package_test.moc"
