#include "picture_holders.h"

#include <QImageReader>

#include <cstring>
#include <optional>
#include <thread>

namespace {

constexpr QSize FrameSize{700, 490};

// Decodes holder i into holders[i]; returns why it could not.
std::optional<QString> decodeHolder(PictureHolders& holders, int i, const QString& resourceDir) {
    const int number = i + 1;
    const QString path =
        QStringLiteral("%1/image%2.jpg").arg(resourceDir).arg(number, 2, 10, QLatin1Char('0'));
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        return QStringLiteral("cannot decode frame %1 (Image%2, %3): %4")
            .arg(i)
            .arg(number)
            .arg(path, reader.errorString());
    if (picture.size() != FrameSize)
        return QStringLiteral("frame %1 (Image%2, %3) is %4 × %5 px, not 700 × 490")
            .arg(i)
            .arg(number)
            .arg(path)
            .arg(picture.width())
            .arg(picture.height());
    holders[i] = {QStringLiteral("Image%1").arg(number), std::move(picture)};
    return std::nullopt;
}

} // namespace

PictureHolders decodePictureHolders(const QString& resourceDir) {
    // The frames are independent: one thread decodes the odd ones while this one decodes the
    // even ones, which brings the first frame to the screen sooner on a machine with two cores.
    PictureHolders holders;
    std::array<std::optional<QString>, FrameCount> failures;
    auto decodeEvery = [&](int first) {
        for (int i = first; i < FrameCount; i += 2)
            failures[i] = decodeHolder(holders, i, resourceDir);
    };
    {
        std::jthread odd(decodeEvery, 1);
        decodeEvery(0);
    }
    for (const auto& failure : failures) {
        if (failure)
            throw FrameDecodeError(failure->toStdString());
    }
    return holders;
}

int rowsThatDiffer(const PictureHolders& holders) {
    const QImage& first = holders[0].picture;
    for (int row = first.height(); row-- > 0;) {
        for (const PictureHolder& holder : holders) {
            const QImage& other = holder.picture;
            if (other.format() != first.format() ||
                std::memcmp(other.constScanLine(row), first.constScanLine(row),
                            static_cast<size_t>(first.bytesPerLine())) != 0)
                return row + 1;
        }
    }
    return 0;
}
