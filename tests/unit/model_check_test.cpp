// Checks the program's rules against a reference model of the wing beat, written from the
// outcomes the viewer sees rather than from the loop's steps, over a long seeded run of
// random input. A mismatch is shrunk to a short input sequence that still shows it.
#include "frame_loop.h"
#include "key_rules.h"
#include "pointer_rules.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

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

void feed(MotionState& m, Model& model, const Step& step) {
    switch (step.kind) {
    case Step::Key:
        applyKeyChar(m, step.character);
        model.type(step.character);
        break;
    case Step::Move: {
        const DisplayPoint p = toDisplayUnits(350, step.row);
        applyPointerMove(m, p.x, p.y);
        model.move(p.y);
        break;
    }
    case Step::Click:
        applyClick(m);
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

Run without(const Run& run, size_t from, size_t count) {
    Run shorter = run;
    shorter.erase(shorter.begin() + static_cast<long>(from),
                  shorter.begin() + static_cast<long>(std::min(from + count, run.size())));
    return shorter;
}

// Cuts the run after the mismatch, drops ever smaller slices while the mismatch remains, then
// pairs of steps (two clicks cancel each other only together).
Run shrink(Run run, size_t failingStep) {
    run.resize(failingStep + 1);
    for (size_t slice = run.size() / 2; slice >= 1; slice /= 2) {
        for (size_t from = run.size(); from-- > 0;) {
            if (from < run.size() && firstMismatch(without(run, from, slice)))
                run = without(run, from, slice);
        }
    }
    for (size_t i = run.size(); i-- > 0;) {
        for (size_t j = run.size(); j-- > i + 1;) {
            Run candidate = without(without(run, j, 1), i, 1);
            if (firstMismatch(candidate)) {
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

} // namespace

class ModelCheckTest : public QObject {
    Q_OBJECT

private slots:
    void rulesMatchTheModel_data();
    void rulesMatchTheModel();
};

void ModelCheckTest::rulesMatchTheModel_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 20261212") << 20261212u;
}

void ModelCheckTest::rulesMatchTheModel() {
    QFETCH(quint32, seed);
    const Run run = randomRun(seed, 500'000);
    if (const auto mismatch = firstMismatch(run)) {
        const Run shortest = shrink(run, mismatch->step);
        QFAIL(qPrintable(QString::fromStdString("seed " + std::to_string(seed) + ", " +
                                                firstMismatch(shortest)->what + "\n" +
                                                replay(shortest))));
    }
}

QTEST_APPLESS_MAIN(ModelCheckTest)
#include "model_check_test.moc"
