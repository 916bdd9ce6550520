#pragma once

#include "title_bar_button_layout.h"
#include "title_bar_palette.h"

#include <QFont>
#include <QList>
#include <QWidget>

class TitleBarButton;

// The title bar of a frameless top-level window, drawn by the program the way the desktop
// draws the header bar of its own programs: flat, with rounded top corners, the window's whole
// title, round window buttons where the desktop's button layout puts them, and a separator at
// the bottom; light or dark, and paler while the window is not the active one. The window keeps
// its one size, so there is no maximize button, no resize edge and no double-click action.
// Dragging the bar moves the window.
class WindowTitleBar : public QWidget {
    Q_OBJECT

public:
    // The radius of the bar's top corners, which are the window's.
    static constexpr int CornerRadius = 12;

    // Becomes a child of `window` and shows its title, whatever it is set to, in the light
    // style with close alone.
    explicit WindowTitleBar(QWidget& window);

    void setLook(const TitleBarPalette& palette);
    const TitleBarPalette& look() const { return *palette_; }
    void setButtonLayout(const TitleBarButtonLayout& layout);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the title is drawn: centred on the bar where it fits there, otherwise as near the
    // centre as the buttons let it be.
    QRect captionRect() const { return captionRect_; }
    const QFont& captionFont() const { return captionFont_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeButtons();
    void fitCaption();

    QWidget& window_;
    const TitleBarPalette* palette_ = &TitleBarPalette::light();
    // None until the constructor sets the first.
    TitleBarButtonLayout buttonLayout_;
    QList<TitleBarButton*> leftButtons_;
    QList<TitleBarButton*> rightButtons_;
    QFont captionFont_;
    QRect captionRect_;
};
