/*
 * Tests two things. The first is how TitleBarButtonLayout::fromDesktopSetting splits a
 * button-layout string into left and right button lists. The second is how DesktopLook reads the
 * colour scheme and button layout from a fake settings portal reached over a private D-Bus
 * address. The portal is started once in initTestCase and lives through every test. Each test
 * clears it and sets only the values it needs. answeredLook then opens a freshly named connection
 * and waits for one changed() per value set.
 */
#include "desktop_look.h"
#include "fake_settings_portal.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Buttons = QList<WindowButton>;
// The expected lists hold only these two buttons: rows whose setting names maximize expect it left
// out.
constexpr WindowButton Minimize = WindowButton::Minimize;
constexpr WindowButton Close = WindowButton::Close;

// An unset colour scheme or button layout.
constexpr uint Unset = 99;

} // namespace

// Needed so QTest::addColumn<Buttons> and QFETCH can hold the list as test data.
Q_DECLARE_METATYPE(Buttons)

// What the desktop says of title bars, read from its settings portal over D-Bus, and the
// buttons its button-layout setting gives the program's title bar.
class DesktopLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutOfTheDesktopSetting_data();
    void layoutOfTheDesktopSetting();
    void readsThePortal_data();
    void readsThePortal();
    void followsChangesWhileRunning();

private:
    // A look reading the portal over a connection of its own, once it has answered.
    std::unique_ptr<DesktopLook> answeredLook(int answers);

    // Shared by every test, so each test clears it before setting what it needs.
    FakeSettingsPortal portal_;
    // Counts connections so that each gets a new name. connectToBus hands back the existing
    // connection when a name is reused.
    int connections_ = 0;
};

void DesktopLookTest::initTestCase() {
    // Every later test needs the portal, so a failed start stops here with the portal's own error
    // text.
    QVERIFY2(portal_.start(), qPrintable(portal_.error()));
}

void DesktopLookTest::layoutOfTheDesktopSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Buttons>("left");
    QTest::addColumn<Buttons>("right");
    // appmenu names no button, so only close is kept, on the right of the colon.
    QTest::newRow("GNOME's default") << "appmenu:close" << Buttons{} << Buttons{Close};
    QTest::newRow("all three at the right")
        << ":minimize,maximize,close" << Buttons{} << Buttons{Minimize, Close};
    QTest::newRow("at the left, in its order")
        << "close,minimize:" << Buttons{Close, Minimize} << Buttons{};
    QTest::newRow("split") << "minimize:close" << Buttons{Minimize} << Buttons{Close};
    // Spaces around names are dropped, and names the parser does not know (icon, spacer) add
    // nothing.
    QTest::newRow("spaces and unknown names")
        << " icon , minimize :spacer, close " << Buttons{Minimize} << Buttons{Close};
    // With close named on neither side, it is appended at the right, after what is already there.
    QTest::newRow("no close: it is added at the right")
        << "appmenu:minimize" << Buttons{} << Buttons{Minimize, Close};
    // Without a colon, the whole string is the left side.
    QTest::newRow("no colon: the left side alone") << "close" << Buttons{Close} << Buttons{};
    // close is kept where it first appears, on the left, and dropped from the right.
    QTest::newRow("a button twice: the first place")
        << "close:minimize,close" << Buttons{Close} << Buttons{Minimize};
    // An empty setting gets the same result as a setting with no close: Close alone on the right.
    QTest::newRow("empty") << "" << Buttons{} << Buttons{Close};
}

void DesktopLookTest::layoutOfTheDesktopSetting() {
    QFETCH(QString, setting);
    QFETCH(Buttons, left);
    QFETCH(Buttons, right);
    // The parse alone, with no portal or bus involved.
    const TitleBarButtonLayout layout = TitleBarButtonLayout::fromDesktopSetting(setting);
    QCOMPARE(layout.left, left);
    QCOMPARE(layout.right, right);
}

std::unique_ptr<DesktopLook> DesktopLookTest::answeredLook(int answers) {
    const QDBusConnection bus = QDBusConnection::connectToBus(
        portal_.address(), QStringLiteral("look-%1").arg(++connections_));
    auto look = std::make_unique<DesktopLook>(bus);
    // The spy is attached before any wait, so every changed() that comes with the replies is
    // counted. The lambda is there because QTRY_COMPARE returns from its function on failure,
    // which this function cannot do without a value. With no answers expected there is no signal
    // to wait for, so a fixed pause lets the error replies arrive.
    QSignalSpy changed(look.get(), &DesktopLook::changed);
    // The portal's answers come with changed(); one that knows nothing answers with errors.
    if (answers > 0)
        [&] { QTRY_COMPARE(changed.size(), answers); }();
    else
        QTest::qWait(200);
    return look;
}

void DesktopLookTest::readsThePortal_data() {
    QTest::addColumn<uint>("colorScheme");
    QTest::addColumn<QString>("buttonLayout");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Buttons>("right");
    QTest::newRow("a desktop without the settings")
        << Unset << QString() << false << Buttons{Close};
    QTest::newRow("dark") << FakeSettingsPortal::PrefersDark << QString() << true << Buttons{Close};
    QTest::newRow("light, minimize and close")
        << FakeSettingsPortal::PrefersLight << ":minimize,close" << false
        << Buttons{Minimize, Close};
    // A scheme of 0 reads as not dark, just like an unset one.
    QTest::newRow("no preference") << 0u << "appmenu:close" << false << Buttons{Close};
}

void DesktopLookTest::readsThePortal() {
    QFETCH(uint, colorScheme);
    QFETCH(QString, buttonLayout);
    QFETCH(bool, dark);
    QFETCH(Buttons, right);
    // Clears values left by an earlier row or test.
    portal_.clear();
    if (colorScheme != Unset)
        portal_.setColorScheme(colorScheme);
    if (!buttonLayout.isNull())
        portal_.setButtonLayout(buttonLayout);
    // Each set value gives one answer. The dark row counts 1, the light row 2, and the first row
    // 0, so answeredLook falls back to its fixed pause.
    const int answers = (colorScheme != Unset) + !buttonLayout.isNull();

    const std::unique_ptr<DesktopLook> look = answeredLook(answers);
    QCOMPARE(look->prefersDark(), dark);
    QCOMPARE(look->buttonLayout().right, right);
}

void DesktopLookTest::followsChangesWhileRunning() {
    portal_.clear();
    portal_.setColorScheme(FakeSettingsPortal::PrefersLight);
    const std::unique_ptr<DesktopLook> look = answeredLook(1);
    // A new spy made after the start-up answer, so its count covers only the changes made while
    // running.
    QSignalSpy changed(look.get(), &DesktopLook::changed);
    QVERIFY(!look->prefersDark());

    portal_.setColorScheme(FakeSettingsPortal::PrefersDark);
    QTRY_COMPARE(changed.size(), 1);
    QVERIFY(look->prefersDark());

    portal_.setButtonLayout(QStringLiteral("close,minimize:"));
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(look->buttonLayout().left, (Buttons{Close, Minimize}));
    // A layout change leaves the colour scheme untouched.
    QVERIFY(look->prefersDark());

    // Settings of other groups and keys leave the look as it is.
    portal_.set(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("clock-format"),
                QStringLiteral("24h"));
    // If the clock-format change had emitted changed(), the count would reach 3 while dark still
    // held, and the check below would fail.
    portal_.setColorScheme(FakeSettingsPortal::PrefersLight);
    QTRY_COMPARE(changed.size(), 3);
    QVERIFY(!look->prefersDark());
}

QTEST_MAIN(DesktopLookTest)
#include "desktop_look_test.moc"
