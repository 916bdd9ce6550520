#pragma once

#include <QLoggingCategory>

// Why a picture surface could not be made and the display area draws through Qt instead:
// QT_LOGGING_RULES="flyer.picture.debug=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(pictureSurfaceLog)
