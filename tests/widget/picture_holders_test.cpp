#include "picture_holders.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class PictureHoldersTest : public QObject {
    Q_OBJECT

private slots:
    void decodesTheEighteenFramesInOrder();
    void aFrameThatCannotBeDecodedIsNamed_data();
    void aFrameThatCannotBeDecodedIsNamed();
    void rowsThatDiffer_data();
    void rowsThatDiffer();
};

void PictureHoldersTest::decodesTheEighteenFramesInOrder() {
    const PictureHolders holders = decodePictureHolders();
    for (int i = 0; i < FrameCount; ++i) {
        QCOMPARE(holders[i].name, QStringLiteral("Image%1").arg(i + 1));
        QCOMPARE(holders[i].picture.size(), QSize(700, 490));
        const QImage file(QStringLiteral(":/frames/image%1.jpg").arg(i + 1, 2, 10, QChar('0')));
        QCOMPARE(holders[i].picture, file);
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
    QTest::newRow("not a picture") << QByteArray("no picture here") << "cannot decode frame 6";
    QTest::newRow("empty") << QByteArray() << "cannot decode frame 6";
    QTest::newRow("wrong size") << smallJpeg << "is 100 × 70 px, not 700 × 490";
}

void PictureHoldersTest::aFrameThatCannotBeDecodedIsNamed() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QTemporaryDir dir;
    for (int n = 1; n <= FrameCount; ++n) {
        const QString name = QStringLiteral("image%1.jpg").arg(n, 2, 10, QChar('0'));
        QFile::copy(":/frames/" + name, dir.filePath(name));
    }
    QFile broken(dir.filePath("image07.jpg"));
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

void PictureHoldersTest::rowsThatDiffer_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");

    QTest::newRow("all alike") << 0 << -1 << 0;
    QTest::newRow("first row of the last frame") << 17 << 0 << 1;
    QTest::newRow("row 240 of frame 9") << 9 << 240 << 241;
    QTest::newRow("bottom row") << 3 << 489 << 490;
}

void PictureHoldersTest::rowsThatDiffer() {
    QFETCH(int, frame);
    QFETCH(int, row);
    QFETCH(int, rows);
    QImage sky(700, 490, QImage::Format_RGB32);
    sky.fill(Qt::cyan);
    PictureHolders holders;
    for (PictureHolder& holder : holders)
        holder.picture = sky;
    if (row >= 0)
        holders[frame].picture.setPixel(350, row, qRgb(255, 255, 255));
    QCOMPARE(::rowsThatDiffer(holders), rows);
}

QTEST_GUILESS_MAIN(PictureHoldersTest)
#include "picture_holders_test.moc"
