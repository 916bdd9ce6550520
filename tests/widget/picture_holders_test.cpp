/*
 * Tests that decodePictureHolders yields the FrameCount frames from the ":/frames" resources in
 * order, and that areaThatDiffers bounds the pixels where the frames differ. Decoded pictures are
 * compared with the same files loaded directly by QImage, and frameFileName(i) links each index to
 * its file. A second path decodes into caller-supplied images and checks that the caller's buffers
 * are kept. A broken seventh frame must raise FrameDecodeError naming both the holder and the
 * file.
 */
#include "picture_holders.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class PictureHoldersTest : public QObject {
    Q_OBJECT

private slots:
    void decodesTheEighteenFramesInOrder();
    void decodesIntoTheMemoryItIsGiven_data();
    void decodesIntoTheMemoryItIsGiven();
    void aFrameThatCannotBeDecodedIsNamed_data();
    void aFrameThatCannotBeDecodedIsNamed();
    void areaThatDiffers_data();
    void areaThatDiffers();
};

void PictureHoldersTest::decodesTheEighteenFramesInOrder() {
    const PictureHolders holders = decodePictureHolders();
    for (int i = 0; i < FrameCount; ++i) {
        // Names are one-based, so holder 0 is "Image1".
        QCOMPARE(holders[i].name, QStringLiteral("Image%1").arg(i + 1));
        QCOMPARE(holders[i].picture.size(), QSize(700, 490));
        const QImage file(":/frames/" + QString::fromStdString(frameFileName(i)));
        QCOMPARE(holders[i].picture, file);
    }
}

void PictureHoldersTest::decodesIntoTheMemoryItIsGiven_data() {
    QTest::addColumn<QImage::Format>("format");
    // The decoder's own format is written in place; another one is copied into the memory.
    QTest::newRow("decoder's format") << QImage::Format_RGB32;
    QTest::newRow("another format") << QImage::Format_ARGB32_Premultiplied;
}

void PictureHoldersTest::decodesIntoTheMemoryItIsGiven() {
    QFETCH(QImage::Format, format);
    // 700 * 4 + 64 = 2864 bytes per line, wider than the packed 2800, so the decoder has to honour
    // the stride it is given.
    constexpr qsizetype LineBytes = FrameWidth * 4 + 64; // a pool's lines may be padded
    std::vector<std::vector<uchar>> memory(FrameCount, std::vector<uchar>(LineBytes * FrameHeight));
    std::vector<QImage> blanks;
    for (auto& pixels : memory)
        blanks.emplace_back(pixels.data(), FrameWidth, FrameHeight, LineBytes, format);

    const PictureHolders holders =
        decodePictureHolders(QStringLiteral(":/frames"), std::move(blanks));
    for (int i = 0; i < FrameCount; ++i) {
        // An equal bits pointer shows the picture still lives in the caller's buffer and was not
        // reallocated.
        QCOMPARE(holders[i].picture.constBits(), memory[i].data());
        const QImage file(":/frames/" + QString::fromStdString(frameFileName(i)));
        // The second row's format differs from the file's, so the comparison is made in RGB32.
        QCOMPARE(holders[i].picture.convertToFormat(QImage::Format_RGB32), file);
    }
}

void PictureHoldersTest::aFrameThatCannotBeDecodedIsNamed_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");

    QImage small(100, 70, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QByteArray smallJpeg;
    {
        QBuffer buffer(&smallJpeg);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "JPG");
    }
    // Index 6 is the seventh frame, matching "Image7" and "image07.jpg" in the test below.
    QTest::newRow("not a picture") << QByteArray("no picture here") << "cannot decode frame 6";
    QTest::newRow("empty") << QByteArray() << "cannot decode frame 6";
    QTest::newRow("wrong size") << smallJpeg << "is 100 × 70 px, not 700 × 490";
}

void PictureHoldersTest::aFrameThatCannotBeDecodedIsNamed() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QTemporaryDir dir;
    for (int i = 0; i < FrameCount; ++i) {
        const QString name = QString::fromStdString(frameFileName(i));
        QFile::copy(":/frames/" + name, dir.filePath(name));
    }
    QFile broken(dir.filePath("image07.jpg"));
    // Files copied out of Qt resources keep the resources' read-only permission, so the copy is
    // made writable before it is truncated.
    QVERIFY(broken.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(content);
    broken.close();

    try {
        decodePictureHolders(dir.path());
        QFAIL("a broken frame was taken");
    } catch (const FrameDecodeError& error) {
        const QString message = QString::fromStdString(error.what());
        QVERIFY2(message.contains("Image7") && message.contains("image07.jpg"),
                 qPrintable(message));
        QVERIFY2(message.contains(why), qPrintable(message));
    }
}

void PictureHoldersTest::areaThatDiffers_data() {
    // Entries come in pairs: the first one's x is the frame index, and the second is the pixel
    // turned white in that frame.
    QTest::addColumn<QList<QPoint>>("changed"); // frame, then the pixel changed in it
    QTest::addColumn<QRect>("area");

    // With no differing pixel, the expected area is the null QRect.
    QTest::newRow("all alike") << QList<QPoint>{} << QRect();
    QTest::newRow("one pixel of the last frame")
        << QList<QPoint>{{17, 0}, {350, 0}} << QRect(350, 0, 1, 1);
    QTest::newRow("corners in two frames")
        << QList<QPoint>{{3, 0}, {0, 489}, {9, 0}, {699, 0}} << QRect(0, 0, 700, 490);
    // The changed pixels (63,10), (640,240) and (300,120) span x 63..640 and y 10..240, so the
    // area is 578 × 231 at (63,10).
    QTest::newRow("a band like the wings'")
        << QList<QPoint>{{5, 0}, {63, 10}, {12, 0}, {640, 240}, {12, 0}, {300, 120}}
        << QRect(63, 10, 578, 231);
}

void PictureHoldersTest::areaThatDiffers() {
    QFETCH(QList<QPoint>, changed);
    QFETCH(QRect, area);
    QImage sky(700, 490, QImage::Format_RGB32);
    sky.fill(Qt::cyan);
    PictureHolders holders;
    // Every holder shares one QImage, and setPixel detaches only the frame it changes.
    for (PictureHolder& holder : holders)
        holder.picture = sky;
    // The i + 1 bound skips an unpaired trailing entry.
    for (qsizetype i = 0; i + 1 < changed.size(); i += 2)
        holders[changed[i].x()].picture.setPixel(changed[i + 1], qRgb(255, 255, 255));
    QCOMPARE(::areaThatDiffers(holders), area);
}

QTEST_GUILESS_MAIN(PictureHoldersTest)
#include "picture_holders_test.moc"
