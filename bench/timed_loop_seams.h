#pragma once

#include "loop_seams.h"

#include <cstdint>
#include <functional>
#include <vector>

class MainForm;

// One pass of the frame loop, up to the end of its pause, as the benchmark saw it.
struct PauseRecord {
    // The pump (or the wait for input) before it returned: from here the pass only advances
    // the frame number and shows that frame (DisplayArea::showPicture), so this is when its
    // drawing starts.
    std::int64_t drawStartNs;
    std::int64_t enteredNs; // the pass had drawn its frame and handed over to the pause
    std::int64_t endedNs;   // the real pause returned
    std::int64_t steps;
};

// What a benchmark run does to the running window: it watches every pause and posts the
// input that steers the loop, which the pump after that pause then delivers.
class Scenario {
public:
    // At the entry of each pause, before it waits; pauses ends with this one.
    virtual void atPause(MainForm& form, const std::vector<PauseRecord>& pauses) = 0;
    // Before the set-up's first pump, with frame 0 just painted.
    virtual void atFirstPump(MainForm&) {}
    // At the entry of each wait for input, which takes the place of a pause and its pump
    // while the beat stands still.
    virtual void atWait(MainForm&) {}

protected:
    ~Scenario() = default;
};

// The program's real pause, pump and wait, stamped and shown to a scenario. Ending the program
// only leaves the event loop, so that the run can report once the window has stopped.
class TimedLoopSeams {
public:
    // skipFirstPause: the first pass's pause at the start pace (3 s) is not waited out, for
    // runs that do not measure it and only want to get past it.
    TimedLoopSeams(Scenario& scenario, bool skipFirstPause);

    LoopSeams seams();
    void attach(MainForm& form) { form_ = &form; }
    const std::vector<PauseRecord>& pauses() const { return pauses_; }

private:
    std::int64_t pause(std::int64_t steps, std::int64_t passes,
                       const std::function<bool()>& inputCame);
    void pump();
    void wait();

    Scenario& scenario_;
    bool skipFirstPause_;
    LoopSeams real_;
    MainForm* form_ = nullptr;
    std::vector<PauseRecord> pauses_;
    bool pumped_ = false;
    std::int64_t pumpEndedNs_ = 0;
};
