#pragma once

#include <QAbstractButton>

// A button of the program's own title bar: a glyph drawn in the title bar's colours, with a
// backdrop while the pointer is over it and a darker one while it is held down.
class TitleBarButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Glyph { Minimize, Close };

    TitleBarButton(Glyph glyph, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_;
};
