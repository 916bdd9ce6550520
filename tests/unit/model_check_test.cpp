// Checks the program's rules against a reference model of the wing beat, written from the
// outcomes the viewer sees rather than from the loop's steps, over a long seeded run of
// random input; and checks that waiting for input while the beat stands still leaves out no
// pass that would have shown another frame; and that passes counted out together for a screen's
// refresh hand each input on at the pump of the pass in which it came, as single passes do. A
// mismatch is shrunk to a short input sequence that still shows it.
#include "frame_loop.h"
#include "key_rules.h"
#include "pass_steps.h"
#include "pointer_rules.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

enum class Direction { None, Forward, Backward };

// What the viewer can tell apart: the frame, the command in force and the direction a run
// key set going. A stop command only stops a keyed run; otherwise it steps one frame.
struct Model {
    int frame = 0;
    int command = 0;
    Direction direction = Direction::None;
    bool pointerMode = false;
    float lastY = 0;
    int savedCommand = 0;
    Direction savedDirection = Direction::None;

    void type(char character) {
        switch (character) {
        case '+':
        case ',':
            command = 3;
            break;
        case '-':
            command = -1;
            break;
        case '/':
            command = -2;
            break;
        case '*':
        case ' ':
        case '.':
            command = 2;
            break;
        default:
            break;
        }
    }

    void move(float y) {
        if (!pointerMode)
            return;
        command = y >= lastY ? 2 : -2;
        lastY = y;
    }

    void click() {
        if (!pointerMode) {
            savedCommand = command;
            savedDirection = direction;
        } else {
            command = savedCommand;
            direction = savedDirection;
        }
        pointerMode = !pointerMode;
    }

    void pass() {
        const bool keyedRun = direction != Direction::None;
        int move = 0;
        switch (command) {
        case 3:
            move = 2;
            direction = Direction::Forward;
            command = 1;
            break;
        case -1:
            move = -2;
            direction = Direction::Backward;
            command = 1;
            break;
        case 2:
            move = keyedRun ? 0 : 1;
            direction = Direction::None;
            command = 0;
            break;
        case -2:
            move = keyedRun ? 0 : -1;
            direction = Direction::None;
            command = 0;
            break;
        case 1:
            move = direction == Direction::Backward ? -1 : 1;
            break;
        default:
            break;
        }
        frame = (frame + move + 2 * FrameCount) % FrameCount;
    }
};

// One step of a run: an input, or the end of a pump (and, after the set-up, a pass).
struct Step {
    enum Kind { Key, Move, Click, EndOfPump } kind;
    char character = 0; // Key
    int row = 0;        // Move: the pointer's pixel row in the picture
    // In a run with no pumps of its own: when the input comes, from the start of the first pass.
    std::chrono::nanoseconds at{};
};
using Run = std::vector<Step>;
constexpr int SetUpPumps = 17;

std::string describe(const Step& step) {
    switch (step.kind) {
    case Step::Key:
        return std::string("key '") + step.character + "'";
    case Step::Move:
        return "move to row " + std::to_string(step.row);
    case Step::Click:
        return "click";
    default:
        return "end of pump";
    }
}

DisplayPoint pointerAt(int row) {
    return toDisplayUnits(350, row);
}

// Hands an input to the program's rules; the end of a pump hands nothing.
void deliver(MotionState& m, const Step& step) {
    switch (step.kind) {
    case Step::Key:
        applyKeyChar(m, step.character);
        break;
    case Step::Move:
        applyPointerMove(m, pointerAt(step.row).x, pointerAt(step.row).y);
        break;
    case Step::Click:
        applyClick(m);
        break;
    default:
        break;
    }
}

void feed(MotionState& m, Model& model, const Step& step) {
    deliver(m, step);
    switch (step.kind) {
    case Step::Key:
        model.type(step.character);
        break;
    case Step::Move:
        model.move(pointerAt(step.row).y);
        break;
    case Step::Click:
        model.click();
        break;
    default:
        break;
    }
}

std::string describe(const MotionState& m) {
    return "frame " + std::to_string(m.FrameIndex) + ", Command " + std::to_string(m.Command) +
           ", Forward " + std::to_string(m.Forward) + ", Reverse " + std::to_string(m.Reverse) +
           ", MouseMode " + std::to_string(m.MouseMode);
}

struct Mismatch {
    size_t step;
    std::string what;
};

// Runs the set-up's pumps, the start values and the first pass, then a pass after each later
// pump, comparing the program with the model after every pass.
std::optional<Mismatch> firstMismatch(const Run& run) {
    MotionState m;
    Model model;
    int pumps = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        feed(m, model, run[i]);
        if (run[i].kind != Step::EndOfPump)
            continue;
        if (++pumps == SetUpPumps) {
            setStartValues(m);
            model.command = 1;
        }
        if (pumps < SetUpPumps)
            continue;
        advanceFrame(m);
        model.pass();
        MotionState expected = m;
        expected.FrameIndex = model.frame;
        expected.Command = model.command;
        expected.Forward = model.direction == Direction::Forward;
        expected.Reverse = model.direction == Direction::Backward;
        expected.MouseMode = model.pointerMode;
        if (m != expected)
            return Mismatch{i, "in pass " + std::to_string(pumps - SetUpPumps + 1) + ": program (" +
                                   describe(m) + "), model (" + describe(expected) + ")"};
    }
    return std::nullopt;
}

using WaitCondition = bool (*)(const MotionState&);

// Runs the rules twice over the same input: with a pass after every pump, and waiting for input
// after each pass that leaves `waitWhile` true, as FrameDelay does. A wait takes in the pumps
// that bring no input and ends with the first that brings some, so the waiting run leaves
// passes out. The viewer must see the same frame whenever an input arrives, and at the end.
std::optional<Mismatch> firstWaitingMismatch(const Run& run, WaitCondition waitWhile) {
    MotionState everyPump;
    MotionState waiting;
    bool inWait = false;
    bool inputSincePass = false;
    int pumps = 0;
    const auto compare = [&](size_t step, const std::string& when) -> std::optional<Mismatch> {
        if (everyPump.FrameIndex == waiting.FrameIndex)
            return std::nullopt;
        return Mismatch{step, when + ": frame " + std::to_string(everyPump.FrameIndex) +
                                  " with a pass after every pump, frame " +
                                  std::to_string(waiting.FrameIndex) + " when waiting"};
    };
    for (size_t i = 0; i < run.size(); ++i) {
        if (run[i].kind != Step::EndOfPump) {
            if (auto mismatch = compare(i, "at the " + describe(run[i])))
                return mismatch;
            deliver(everyPump, run[i]);
            deliver(waiting, run[i]);
            inputSincePass = true;
            continue;
        }
        if (++pumps == SetUpPumps) {
            setStartValues(everyPump);
            setStartValues(waiting);
        }
        if (pumps < SetUpPumps)
            continue;
        advanceFrame(everyPump);
        if (inWait && !inputSincePass)
            continue;
        advanceFrame(waiting);
        inputSincePass = false;
        inWait = waitWhile(waiting);
    }
    return compare(run.empty() ? 0 : run.size() - 1, "at the end");
}

// What the loop handed on at a pump: which input, after how many passes, and the motion it left.
struct HandedOn {
    size_t input = 0;
    std::int64_t afterPasses = 0;
    MotionState motion;

    friend bool operator==(const HandedOn&, const HandedOn&) = default;
};

Input toInput(const Step& step) {
    switch (step.kind) {
    case Step::Key:
        return {.kind = Input::Kind::Key, .code = step.character};
    case Step::Move:
        return {.kind = Input::Kind::PointerMove,
                .x = pointerAt(step.row).x,
                .y = pointerAt(step.row).y};
    default:
        return {.kind = Input::Kind::Click};
    }
}

// The frame loop as the program runs it on a screen that repaints every `refresh` (none for
// zero): each input read the moment it comes, the loop woken when it asks to be and the newest
// frame shown when one is due. With no refresh every pass that shows another frame runs on a
// wake of its own; with one, the passes of a refresh are run together.
class LoopRun {
public:
    using Time = FrameLoop::Time;

    LoopRun(const Run& inputs, std::chrono::nanoseconds refresh)
        : inputs_(inputs), refresh_(refresh), loop_([this](const Input& input) {
              deliver(loop_.motion(), input);
              handedOn.push_back({handedOn.size(), loop_.passes(), loop_.motion()});
          }) {
        loop_.start(onClock(0ns));
        wakeAt(onClock(0ns));
    }

    // The next wake, when the loop asks for it or the next input comes; none once neither.
    std::optional<Time> nextWake() const {
        std::optional<Time> wake = loop_.nextWake(shown_, refresh_);
        if (came_ < inputs_.size() && (!wake || onClock(inputs_[came_].at) < *wake))
            wake = onClock(inputs_[came_].at);
        return wake;
    }

    void wakeAt(Time now) {
        for (; came_ < inputs_.size() && onClock(inputs_[came_].at) <= now; ++came_)
            loop_.input(onClock(inputs_[came_].at), toInput(inputs_[came_]));
        loop_.runUntil(now);
        if (loop_.motion().FrameIndex != shown_.frame && now >= shown_.at + refresh_)
            shown_ = {now, loop_.motion().FrameIndex};
    }

    // Every wake up to `now`, and the passes that have begun by then.
    void runUntil(Time now) {
        for (std::optional<Time> wake = nextWake(); wake && *wake <= now; wake = nextWake())
            wakeAt(*wake);
        loop_.runUntil(now);
    }

    const FrameLoop& loop() const { return loop_; }
    const FrameLoop::Shown& shown() const { return shown_; }
    std::vector<HandedOn> handedOn;

    // The clock reads zero when the first pass begins.
    static Time onClock(std::chrono::nanoseconds at) { return Time{} + 1s + at; }

private:
    static void deliver(MotionState& m, const Input& input) {
        switch (input.kind) {
        case Input::Kind::Key:
            applyKeyChar(m, input.code);
            break;
        case Input::Kind::PointerMove:
            applyPointerMove(m, input.x, input.y);
            break;
        default:
            applyClick(m);
            break;
        }
    }

    const Run& inputs_;
    std::chrono::nanoseconds refresh_;
    size_t came_ = 0;
    FrameLoop loop_;
    FrameLoop::Shown shown_{onClock(0ns), 0};
};

std::string describe(const HandedOn& h, const Run& run) {
    return describe(run[h.input]) + " after pass " + std::to_string(h.afterPasses) + " (" +
           describe(h.motion) + ")";
}

// Runs the inputs of `run`, which come at the times they carry, through the loop woken at every
// pass and through the loop woken once a refresh, side by side. Whenever the second wakes, the
// first must have handed on the same inputs after the same passes with the same motion, and
// show the frame the second shows.
std::optional<Mismatch> firstGroupedMismatch(const Run& run, std::chrono::nanoseconds refresh) {
    LoopRun single(run, 0ns);
    LoopRun grouped(run, refresh);
    size_t compared = 0;
    while (grouped.handedOn.size() < run.size()) {
        const std::optional<LoopRun::Time> wake = grouped.nextWake();
        if (!wake)
            break;
        grouped.wakeAt(*wake);
        single.runUntil(*wake);
        const auto& a = single.handedOn;
        const auto& b = grouped.handedOn;
        for (; compared < std::min(a.size(), b.size()); ++compared) {
            if (!(a[compared] == b[compared]))
                return Mismatch{a[compared].input,
                                "single passes hand on " + describe(a[compared], run) +
                                    ", grouped passes " + describe(b[compared], run)};
        }
        if (a.size() != b.size())
            return Mismatch{compared, "by " + std::to_string(wake->time_since_epoch().count()) +
                                          " ns single passes handed on " +
                                          std::to_string(a.size()) + " inputs, grouped passes " +
                                          std::to_string(b.size())};
        if (grouped.shown().at == *wake &&
            grouped.shown().frame != single.loop().motion().FrameIndex)
            return Mismatch{b.empty() ? 0 : b.back().input,
                            "at " + std::to_string(wake->time_since_epoch().count()) +
                                " ns grouped passes show frame " +
                                std::to_string(grouped.shown().frame) + ", single passes " +
                                std::to_string(single.loop().motion().FrameIndex)};
    }
    if (grouped.handedOn.size() != run.size())
        return Mismatch{grouped.handedOn.size(),
                        "the loop never handed on " + describe(run[grouped.handedOn.size()])};
    return std::nullopt;
}

using Check = std::function<std::optional<Mismatch>(const Run&)>;

Run without(const Run& run, size_t from, size_t count) {
    Run shorter = run;
    shorter.erase(shorter.begin() + static_cast<long>(from),
                  shorter.begin() + static_cast<long>(std::min(from + count, run.size())));
    return shorter;
}

// Cuts the run after the mismatch, drops ever smaller slices while the mismatch remains, then
// pairs of steps (two clicks cancel each other only together).
Run shrink(Run run, size_t failingStep, const Check& check) {
    run.resize(failingStep + 1);
    for (size_t slice = run.size() / 2; slice >= 1; slice /= 2) {
        for (size_t from = run.size(); from-- > 0;) {
            if (from < run.size() && check(without(run, from, slice)))
                run = without(run, from, slice);
        }
    }
    for (size_t i = run.size(); i-- > 0;) {
        for (size_t j = run.size(); j-- > i + 1;) {
            Run candidate = without(without(run, j, 1), i, 1);
            if (check(candidate)) {
                run = std::move(candidate);
                break;
            }
        }
    }
    return run;
}

std::string replay(const Run& run) {
    std::string text;
    int pumps = 0;
    for (const Step& step : run) {
        if (step.kind == Step::EndOfPump) {
            ++pumps;
            continue;
        }
        text += "  " +
                (pumps < SetUpPumps ? "set-up pump " + std::to_string(pumps + 1)
                                    : "after pass " + std::to_string(pumps - SetUpPumps + 1)) +
                ": " + describe(step) + "\n";
    }
    return text;
}

Run randomRun(quint32 seed, int inputs) {
    QRandomGenerator random(seed);
    const std::string keys = "+,-/*. a5\r";
    Run run;
    int row = 0;
    while (inputs > 0) {
        for (int n = static_cast<int>(random.bounded(4)); n > 0 && inputs > 0; --n, --inputs) {
            const quint32 pick = random.bounded(10);
            if (pick < 5) {
                run.push_back({Step::Key, keys[random.bounded(static_cast<int>(keys.size()))]});
            } else if (pick < 9) {
                // Down, level or up, always within the picture.
                row = std::clamp(row + static_cast<int>(random.bounded(-40, 41)), 0, 489);
                run.push_back({Step::Move, 0, row});
            } else {
                run.push_back({Step::Click});
            }
        }
        run.push_back({Step::EndOfPump});
    }
    return run;
}

std::string replayTimed(const Run& run) {
    std::string text;
    for (const Step& step : run)
        text += "  at " + std::to_string(step.at.count()) + " ns: " + describe(step) + "\n";
    return text;
}

// Inputs at random times: several within one pass, several within one refresh, and others
// refreshes apart, so that they fall at every place in the passes that a drawn frame stands
// for. Keys, moves and clicks as in randomRun.
Run randomTimedRun(quint32 seed, int inputs) {
    using namespace std::chrono_literals;
    QRandomGenerator random(~seed); // a stream of its own beside randomRun's
    Run run;
    std::chrono::nanoseconds at{};
    for (const Step& step : randomRun(seed, inputs)) {
        if (step.kind == Step::EndOfPump)
            continue;
        const quint32 pick = random.bounded(10);
        const std::chrono::nanoseconds within = pick < 2 ? 0ns : pick < 4 ? 200us : 40ms;
        if (within > 0ns)
            at += std::chrono::nanoseconds(random.bounded(static_cast<qint64>(within.count())));
        run.push_back(step);
        run.back().at = at;
    }
    return run;
}

} // namespace

class ModelCheckTest : public QObject {
    Q_OBJECT

private slots:
    void rulesMatchTheModel_data();
    void rulesMatchTheModel();
    void waitingShowsTheSameFrames_data();
    void waitingShowsTheSameFrames();
    void groupedPassesHandOnInputAtItsOwnPass_data();
    void groupedPassesHandOnInputAtItsOwnPass();
};

Q_DECLARE_METATYPE(WaitCondition)

Q_DECLARE_METATYPE(std::chrono::nanoseconds)

namespace {
void failWithShortest(quint32 seed, const Run& run, size_t failingStep, const Check& check,
                      std::string (*replayed)(const Run&) = replay) {
    const Run shortest = shrink(run, failingStep, check);
    QFAIL(qPrintable(QString::fromStdString("seed " + std::to_string(seed) + ", " +
                                            check(shortest)->what + "\n" + replayed(shortest))));
}
} // namespace

void ModelCheckTest::rulesMatchTheModel_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 20261212") << 20261212u;
}

void ModelCheckTest::rulesMatchTheModel() {
    QFETCH(quint32, seed);
    const Run run = randomRun(seed, 500'000);
    if (const auto mismatch = firstMismatch(run))
        failWithShortest(seed, run, mismatch->step, firstMismatch);
}

void ModelCheckTest::waitingShowsTheSameFrames_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<WaitCondition>("waitWhile");
    QTest::addColumn<bool>("sound");

    QTest::newRow("while the beat stands still, seed 1") << 1u << &beatStandsStill << true;
    QTest::newRow("while the beat stands still, seed 20261212")
        << 20261212u << &beatStandsStill << true;
    // Conditions that wait through passes that would move the beat: the check must see them.
    QTest::newRow("wrong: also while running backward")
        << 1u
        << WaitCondition{[](const MotionState& m) { return m.Command == 0 || m.Reverse == 1; }}
        << false;
    QTest::newRow("wrong: also in the start-up run")
        << 1u
        << WaitCondition{[](const MotionState& m) { return m.Forward == 0 && m.Reverse == 0; }}
        << false;
}

void ModelCheckTest::waitingShowsTheSameFrames() {
    QFETCH(quint32, seed);
    QFETCH(WaitCondition, waitWhile);
    QFETCH(bool, sound);
    const Run run = randomRun(seed, 500'000);
    const std::optional<Mismatch> mismatch = firstWaitingMismatch(run, waitWhile);
    if (!sound) {
        QVERIFY2(mismatch, "a wait through passes that move the beat went unseen");
        return;
    }
    if (mismatch)
        failWithShortest(seed, run, mismatch->step,
                         [waitWhile](const Run& r) { return firstWaitingMismatch(r, waitWhile); });
}

void ModelCheckTest::groupedPassesHandOnInputAtItsOwnPass_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<std::chrono::nanoseconds>("refresh");
    QTest::newRow("60 Hz") << 1u << std::chrono::nanoseconds{16'666'667};
    QTest::newRow("30 Hz") << 20261212u << std::chrono::nanoseconds{33'333'333};
    QTest::newRow("24 Hz") << 24u << std::chrono::nanoseconds{41'666'667};
}

void ModelCheckTest::groupedPassesHandOnInputAtItsOwnPass() {
    QFETCH(quint32, seed);
    QFETCH(std::chrono::nanoseconds, refresh);
    const Run run = randomTimedRun(seed, 1'000'000);
    const Check check = [refresh](const Run& r) { return firstGroupedMismatch(r, refresh); };
    if (const auto mismatch = check(run))
        failWithShortest(seed, run, mismatch->step, check, replayTimed);
}

QTEST_APPLESS_MAIN(ModelCheckTest)
#include "model_check_test.moc"
