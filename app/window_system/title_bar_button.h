#pragma once

#include "title_bar_button_layout.h"
#include "title_bar_palette.h"

#include <QAbstractButton>

// A button of the program's own title bar, as the desktop's header bar draws its window
// buttons: a glyph on a grey circle, with no frame, the circle darker while the pointer is over
// it and darker still while it is held down.
class TitleBarButton : public QAbstractButton {
    Q_OBJECT

public:
    TitleBarButton(WindowButton role, QWidget* parent);

    WindowButton role() const { return role_; }
    void setLook(const TitleBarPalette& palette);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WindowButton role_;
    const TitleBarPalette* palette_ = &TitleBarPalette::light();
};
