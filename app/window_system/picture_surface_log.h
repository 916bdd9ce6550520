#pragma once

#include <QLoggingCategory>

// What became of the picture surface: why it could not be made and the display area draws
// through Qt instead, and, as debug messages, where it shows the pictures from.
// QT_LOGGING_RULES="flyer.picture.debug=true" shows it all.
Q_DECLARE_LOGGING_CATEGORY(pictureSurfaceLog)

// Says why the pictures are drawn through Qt's backing store.
void logPictureFallback(const char* why);
