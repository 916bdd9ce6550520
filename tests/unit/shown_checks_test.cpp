/*
 * Checks ShownChecks' timing of a question put to the display. asks says when to put it, asked and
 * answered record when it was put and answered, and unseen turns true once a question stays
 * unanswered past AnswerWithin.
 */
#include "shown_checks.h"

#include <QTest>

using namespace std::chrono_literals;
using Time = ShownChecks::Clock::time_point;

class ShownChecksTest : public QObject {
    Q_OBJECT
private slots:
    void asksNowAndThenWhileSeen();
    void holdsBackWhileUnansweredAndGoesOnWithTheAnswer();
};

void ShownChecksTest::asksNowAndThenWhileSeen() {
    ShownChecks checks;
    const Time start = Time{} + 1h;
    QVERIFY(checks.asks(start));
    checks.asked(start);
    checks.answered(start + 20ms);
    // The next question waits AskEvery from the answer, not from the ask.
    QVERIFY(!checks.asks(start + 20ms + ShownChecks::AskEvery - 1ms));
    QVERIFY(!checks.unseen(start + 20ms + ShownChecks::AskEvery - 1ms));
    QVERIFY(checks.asks(start + 20ms + ShownChecks::AskEvery));
}

void ShownChecksTest::holdsBackWhileUnansweredAndGoesOnWithTheAnswer() {
    ShownChecks checks;
    const Time start = Time{} + 1h;
    checks.asked(start);
    QVERIFY(!checks.unseen(start + ShownChecks::AnswerWithin));
    QVERIFY(checks.unseen(start + ShownChecks::AnswerWithin + 1ms));
    // The question asked again, unanswered as well, keeps the time of the first.
    QVERIFY(checks.asks(start + 100ms));
    checks.asked(start + 100ms);
    QVERIFY(checks.unseen(start + 101ms));
    // The answer at 300 ms clears the pending question and restarts the AskEvery wait.
    checks.answered(start + 300ms);
    QVERIFY(!checks.unseen(start + 300ms + ShownChecks::AnswerWithin + 1ms));
    QVERIFY(!checks.asks(start + 301ms));
}

QTEST_APPLESS_MAIN(ShownChecksTest)
#include "shown_checks_test.moc"
