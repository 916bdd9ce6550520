#include "picture_holders.h"

#include <QImageReader>

namespace {
constexpr QSize FrameSize{700, 490};
}

PictureHolders decodePictureHolders(const QString& resourceDir) {
    PictureHolders holders;
    for (int i = 0; i < FrameCount; ++i) {
        const int number = i + 1;
        const QString path =
            QStringLiteral("%1/image%2.jpg").arg(resourceDir).arg(number, 2, 10, QLatin1Char('0'));
        QImageReader reader(path);
        QImage picture = reader.read();
        if (picture.isNull() || picture.size() != FrameSize) {
            const QString why = picture.isNull() ? reader.errorString()
                                                 : QStringLiteral("it is %1 × %2 px, not 700 × 490")
                                                       .arg(picture.width())
                                                       .arg(picture.height());
            throw FrameDecodeError(QStringLiteral("cannot decode frame %1 (Image%2, %3): %4")
                                       .arg(i)
                                       .arg(number)
                                       .arg(path, why)
                                       .toStdString());
        }
        holders[i] = {QStringLiteral("Image%1").arg(number), std::move(picture)};
    }
    return holders;
}
