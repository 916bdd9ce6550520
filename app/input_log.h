#pragma once

#include <QLoggingCategory>

// The viewer's input as it reaches the display area, before any rule sees it: where the pointer
// came, that it left, and which keys came with the window system's time stamp.
// QT_LOGGING_RULES="flyer.input.debug=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(inputLog)
