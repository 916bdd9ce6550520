#include "main_form.h"

#include "frame_loop.h"
#include "key_rules.h"
#include "pointer_rules.h"

#include <QCloseEvent>
#include <QDirIterator>
#include <QIcon>

#include <cstdio>

namespace {
constexpr QSize ClientSize{704, 493};

// The desktop entry's icon, in every size the program carries.
QIcon programIcon() {
    QIcon icon;
    for (QDirIterator it(QStringLiteral(":/icon")); it.hasNext();)
        icon.addFile(it.next());
    return icon;
}
} // namespace

// The runs of spaces spread the segments along the title bar; they are part of the text.
const QString MainForm::Caption = QStringLiteral(
    "    Dremavik Pelvar        Quorvanel Flyer        Morvelune                     "
    "Use: ./,+* mouse             ESC to Quit");

MainForm::MainForm(PictureHolders holders, Platform platform)
    : platform_(std::move(platform)), holders_(std::move(holders)),
      screenSync_(makeScreenSync(*this)), Picture1(new DisplayArea(*this, *screenSync_, this)),
      // A window destroyed by another client is gone as surely as a closed one.
      windowLoss_(*this, [this] { endProgram(0); }), fixedSize_(*this, ClientSize) {
    setWindowTitle(Caption);
    setWindowIcon(programIcon());
    setFocusPolicy(Qt::NoFocus);
    Picture1->setChangingArea(areaThatDiffers(holders_));
    // The window shows from its first exposure the picture that the set-up puts on show, even
    // if it is not activated at once (a locked screen, a desktop that keeps new windows from
    // taking the focus).
    Picture1->showPicture(holders_[0].picture);
}

bool MainForm::event(QEvent* event) {
    // Started from the event loop rather than inside the activation's own delivery, so that
    // the window is fully active when the loop takes over.
    if (event->type() == QEvent::WindowActivate && !started_)
        QMetaObject::invokeMethod(this, &MainForm::OnActivate, Qt::QueuedConnection);
    return QWidget::event(event);
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program as Escape does: the loop never outlives it.
    event->accept();
    endProgram(0);
}

void MainForm::OnActivate() {
    if (started_)
        return;
    started_ = true;
    // Qt would give the focus only after this handler returns, which it never does.
    Picture1->setFocus();

    Frames[0] = &holders_[0].picture;
    Picture1->showPicture(*Frames[0]);
    for (int i = 1; i < FrameCount; ++i) {
        Frames[i] = &holders_[i].picture;
        platform_.pumpEvents();
        if (ended_)
            return;
    }

    setStartValues(motion_);
    while (!ended_)
        runPass();
}

void MainForm::runPass() {
    const int index = advanceFrame(motion_);
    Picture1->showPicture(*Frames.at(index));
    FrameDelay();
}

void MainForm::FrameDelay() {
    // Until an input arrives every pass would show the frame on show again: counting them out
    // would only burn the processor.
    if (beatStandsStill(motion_)) {
        platform_.waitForEvents();
        return;
    }
    platform_.pause(countingSteps(motion_.DelayCount));
    platform_.pumpEvents();
}

void MainForm::endProgram(int status) {
    ended_ = true;
    platform_.endProgram(status);
}

void MainForm::OnKeyChar(std::int16_t code) {
    if (applyKeyChar(motion_, code) == KeyOutcome::EndProgram)
        endProgram(0);
}

void MainForm::OnPointerMove(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y) {
    if (applyPointerMove(motion_, x, y) == PointerOutcome::FloatingPointError) {
        std::fprintf(stderr,
                     "quorvanel-flyer: floating-point error: the pace for the pointer at "
                     "(%g, %g) is not a finite number; the program ends.\n",
                     double{x}, double{y});
        endProgram(1);
    }
}

void MainForm::OnClick() {
    applyClick(motion_);
}

void MainForm::OnDoubleClick() {
    endProgram(0);
}
