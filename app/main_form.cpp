#include "main_form.h"

#include "key_rules.h"
#include "picture_surface_log.h"
#include "pointer_rules.h"
#include "program_window.h"
#include "view_placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {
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

MainForm& MainForm::makeIn(ProgramWindow& window, PictureHolders holders, LoopSeams seams,
                           std::unique_ptr<ScreenSync> screenSync) {
    if (!screenSync)
        screenSync = window.makeScreenSync();
    std::unique_ptr<MainForm> made(
        new MainForm(std::move(holders), std::move(seams), std::move(screenSync)));
    MainForm& form = *made;
    window.hold(std::move(made), ClientSize);
    form.showFirstPicture(window);
    return form;
}

MainForm::MainForm(PictureHolders holders, LoopSeams seams, std::unique_ptr<ScreenSync> screenSync)
    : seams_(std::move(seams)), holders_(std::move(holders)),
      deadline_(seams_.makeDeadline([this] { runFrameLoop(std::exchange(wake_, std::nullopt)); })),
      screenSync_(std::move(screenSync)), view_(new QWidget(this)),
      Picture1(new DisplayArea(view_)) {
    for (int i = 0; i < FrameCount; ++i)
        pictures_[i] = &holders_[i].picture;
    setWindowTitle(Caption);
    setWindowIcon(programIcon());
    setFocusPolicy(Qt::NoFocus);
    resize(ClientSize);
    placeView();
    connect(Picture1, &DisplayArea::keyTyped, this, [this](std::int16_t code, quint64 stamp) {
        takeInput(stamp, {.kind = Input::Kind::Key, .code = code});
    });
    connect(Picture1, &DisplayArea::pointerMoved, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y,
                   quint64 stamp) {
                takeInput(stamp, {.kind = Input::Kind::PointerMove,
                                  .x = x,
                                  .y = y,
                                  .buttons = static_cast<int>(buttons),
                                  .modifiers = static_cast<int>(modifiers)});
            });
    connect(Picture1, &DisplayArea::clicked, this,
            [this](quint64 stamp) { takeInput(stamp, {.kind = Input::Kind::Click}); });
    connect(Picture1, &DisplayArea::doubleClicked, this,
            [this](quint64 stamp) { takeInput(stamp, {.kind = Input::Kind::DoubleClick}); });
}

MainForm::~MainForm() {
    // The picture surface sees the pictures this form holds, which go before Qt deletes the
    // form's children: it goes first.
    Picture1->setPictureSurface(nullptr);
}

void MainForm::placeView() {
    const ViewPlacement placed =
        ::placeView(width(), height(), FrameSize.width(), FrameSize.height(),
                    {.border = DisplayArea::BorderWidth, .rowsBelow = RowsBelowPicture});
    const QRect view(placed.left, placed.top, placed.width, placed.height);
    const QSize shown(placed.pictureWidth, placed.pictureHeight);
    view_->setGeometry(view);
    // The area keeps its proportions below the picture as well, so that the pointer held below
    // the view keeps its measure.
    const int innerHeight = static_cast<int>(std::lround(
        static_cast<double>(DisplayArea::OuterSize.height() - 2 * DisplayArea::BorderWidth) *
        shown.height() / FrameSize.height()));
    Picture1->setGeometry(0, 0, shown.width() + 2 * DisplayArea::BorderWidth,
                          innerHeight + 2 * DisplayArea::BorderWidth);
    Picture1->showPicturesAt(FrameSize, shown);
    Picture1->setVisibleArea(QRect(QPoint(0, 0), view.size()));
    placePictureSurface();
}

void MainForm::placePictureSurface() {
    if (!window_)
        return;
    const std::optional<QPoint> at =
        Picture1->showsPicturesAtOwnSize()
            ? std::optional<QPoint>(Picture1->mapTo(window(), QPoint(0, 0)))
            : std::nullopt;
    if (at == surfaceAt_)
        return;
    // The surface made for another place goes first, and the area draws the picture on show
    // until the new one shows the next.
    Picture1->setPictureSurface(nullptr);
    Picture1->update();
    surfaceAt_ = at;
    if (!at)
        return;
    Picture1->setPictureSurface(window_->makePictureSurface(
        *Picture1, QRect(Picture1->contentsRect().topLeft(), FrameSize), pictures_,
        Picture1->changingArea(),
        [area = Picture1](QPainter& painter, const QRect& part, const QImage& resampled) {
            area->paintPart(painter, part, &resampled);
        }));
}

void MainForm::resizeEvent(QResizeEvent*) {
    placeView();
}

void MainForm::moveEvent(QMoveEvent*) {
    // In a frame of the program's own, the form moves where the frame's title bar comes or
    // goes.
    placePictureSurface();
}

void MainForm::showFirstPicture(const ProgramWindow& window) {
    Picture1->setChangingArea(areaThatDiffers(holders_));
    window_ = &window;
    placePictureSurface();
    // The window shows from its first exposure the picture that the set-up puts on show, even
    // if it is not activated at once (a locked screen, a desktop that keeps new windows from
    // taking the focus).
    Picture1->showPicture(holders_[0].picture, *screenSync_);
}

bool MainForm::eventFilter(QObject* watched, QEvent*) {
    // Every event of the window is a chance to see its scale change: each Qt version tells it
    // by another (an expose, a resize, a change of device pixel ratio).
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->devicePixelRatio() == scale_)
        return false;
    const double before = std::exchange(scale_, window->devicePixelRatio());
    // A surface made for the scale before would show its pictures stretched or shrunk: it goes
    // before the window is drawn at the new scale, and the area draws the picture until the
    // surface for the new scale is made, once this event is through.
    qCDebug(pictureSurfaceLog, "the window's scale changed from %g to %g", before, scale_);
    surfaceAt_.reset();
    Picture1->setPictureSurface(nullptr);
    Picture1->update();
    QMetaObject::invokeMethod(this, &MainForm::placePictureSurface, Qt::QueuedConnection);
    return false;
}

bool MainForm::event(QEvent* event) {
    // The top-level window exists once shown: from then on its scale is watched.
    if (event->type() == QEvent::Show && scale_ == 0 && window()->windowHandle()) {
        scale_ = window()->windowHandle()->devicePixelRatio();
        window()->windowHandle()->installEventFilter(this);
    }
    // Started from the event loop rather than inside the activation's own delivery, so that
    // the window is fully active when the loop takes over.
    if (event->type() == QEvent::WindowActivate && !activated_)
        QMetaObject::invokeMethod(this, &MainForm::OnActivate, Qt::QueuedConnection);
    return QWidget::event(event);
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program as Escape does: the loop never outlives it.
    event->accept();
    endProgram(0);
}

void MainForm::OnActivate() {
    if (activated_)
        return;
    activated_ = true;
    Picture1->setFocus();
    Frames[0] = &holders_[0].picture;
    Picture1->showPicture(*Frames[0], *screenSync_);
    shown_ = {seams_.now(), 0};
    fillFrames(1);
}

void MainForm::fillFrames(int i) {
    if (loop_.ended())
        return;
    Frames[i] = &holders_[i].picture;
    // Qt's event loop handles every pending event before it makes a queued call: the pump that
    // follows each entry.
    if (i + 1 < FrameCount)
        QMetaObject::invokeMethod(
            this, [this, i] { fillFrames(i + 1); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, &MainForm::startFrameLoop, Qt::QueuedConnection);
}

void MainForm::startFrameLoop() {
    if (loop_.ended())
        return;
    loop_.start(seams_.now());
    runFrameLoop();
}

void MainForm::runFrameLoop(std::optional<FrameLoop::Time> woke) {
    const FrameLoop::Time now = seams_.now();
    loop_.runUntil(now);
    if (loop_.ended())
        return;
    const std::chrono::nanoseconds refresh = screenSync_->refreshInterval(*Picture1);
    const int frame = loop_.motion().FrameIndex;
    // The screen could not show a frame sooner after the last one: the newest waits for it.
    if (frame != shown_.frame && now >= shown_.at + refresh) {
        Picture1->showPicture(*Frames.at(frame), *screenSync_);
        shown_ = {FrameLoop::shownAt(shown_, woke, now, refresh), frame};
    }
    // Input comes far more often than the time to wake changes.
    const std::optional<FrameLoop::Time> wake = loop_.nextWake(shown_, refresh);
    if (wake != wake_) {
        wake_ = wake;
        deadline_->arm(wake);
    }
}

void MainForm::takeInput(quint64 stamp, const Input& input) {
    const FrameLoop::Time now = seams_.now();
    loop_.input(inputTimes_.came(stamp, now), input);
    if (loop_.started())
        runFrameLoop();
}

void MainForm::handOn(const Input& input) {
    switch (input.kind) {
    case Input::Kind::Key:
        OnKeyChar(input.code);
        break;
    case Input::Kind::PointerMove:
        OnPointerMove(Qt::MouseButtons(input.buttons), Qt::KeyboardModifiers(input.modifiers),
                      input.x, input.y);
        break;
    case Input::Kind::Click:
        OnClick();
        break;
    case Input::Kind::DoubleClick:
        OnDoubleClick();
        break;
    }
}

void MainForm::endProgram(int status) {
    if (loop_.ended())
        return;
    loop_.end();
    wake_.reset();
    deadline_->arm(std::nullopt);
    QCoreApplication::exit(status);
}

void MainForm::OnKeyChar(std::int16_t code) {
    if (applyKeyChar(loop_.motion(), code) == KeyOutcome::EndProgram)
        endProgram(0);
}

void MainForm::OnPointerMove(Qt::MouseButtons, Qt::KeyboardModifiers, float x, float y) {
    if (applyPointerMove(loop_.motion(), x, y) == PointerOutcome::FloatingPointError) {
        std::fprintf(stderr,
                     "quorvanel-flyer: floating-point error: the pace for the pointer at "
                     "(%g, %g) is not a finite number; the program ends.\n",
                     double{x}, double{y});
        endProgram(1);
    }
}

void MainForm::OnClick() {
    applyClick(loop_.motion());
}

void MainForm::OnDoubleClick() {
    endProgram(0);
}
