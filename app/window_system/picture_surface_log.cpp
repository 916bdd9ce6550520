/*
 * Logs at info level why the pictures are drawn through Qt.
 */
#include "picture_surface_log.h"

Q_LOGGING_CATEGORY(pictureSurfaceLog, "flyer.picture", QtInfoMsg)

void logPictureFallback(const char* why) {
    qCInfo(pictureSurfaceLog, "the pictures are drawn through Qt's backing store: %s", why);
}
