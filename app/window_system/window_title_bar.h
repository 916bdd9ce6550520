#pragma once

#include <QFont>
#include <QWidget>

class TitleBarButton;

// The title bar of a frameless top-level window, drawn by the program: the window's icon, its
// whole title in the largest font that fits between the icon and the buttons, a minimize and a
// close button, and nothing else: the window keeps its one size, so there is no maximize
// button, no resize edge and no double-click action. Dragging the bar moves the window.
class WindowTitleBar : public QWidget {
    Q_OBJECT

public:
    // Becomes a child of `window` and shows its title and icon, whatever they are set to.
    explicit WindowTitleBar(QWidget& window);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the title is drawn, and in which font: the largest pixel size from 13 down to 9 at
    // which the whole title fits, or 9 px narrowed until it does.
    QRect captionRect() const;
    const QFont& captionFont() const { return captionFont_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitCaption();

    QWidget& window_;
    TitleBarButton* minimize_;
    TitleBarButton* close_;
    QFont captionFont_;
};
