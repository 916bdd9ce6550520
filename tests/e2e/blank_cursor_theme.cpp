#include "blank_cursor_theme.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace {

// An Xcursor file (the format of libXcursor, which libwayland-cursor reads): a header, a table
// of contents with one entry, and that entry, one transparent image. Its side divides by every
// scale the tests use, as a compositor wants of a buffer drawn at a scale.
QByteArray blankCursorFile() {
    constexpr quint32 Magic = 0x72756358; // "Xcur"
    constexpr quint32 HeaderSize = 16;
    constexpr quint32 FileVersion = 0x10000;
    constexpr quint32 ImageType = 0xfffd0002;
    constexpr quint32 NominalSize = 24;
    constexpr quint32 ImageHeaderSize = 36;
    constexpr quint32 ImageVersion = 1;
    constexpr quint32 TocEntrySize = 12;
    constexpr quint32 Side = 8;

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << Magic << HeaderSize << FileVersion << quint32{1};
    out << ImageType << NominalSize << HeaderSize + TocEntrySize;
    out << ImageHeaderSize << ImageType << NominalSize << ImageVersion;
    out << Side << Side << quint32{0} << quint32{0} << quint32{0}; // size, hot spot, delay
    for (quint32 pixel = 0; pixel < Side * Side; ++pixel)
        out << quint32{0};
    return file;
}

} // namespace

bool writeBlankCursorTheme(const QString& dir) {
    const QString cursors = dir + QLatin1Char('/') + BlankCursorTheme + QStringLiteral("/cursors");
    if (!QDir().mkpath(cursors))
        return false;
    // The names under which Qt and weston's desktop ask for the arrow, shown over the picture
    // and over the panel, where the pointer waits, and for every other shape weston's desktop
    // loads: its shell ends with a crash when one it uses while moving a window is missing.
    for (const char* name : {"left_ptr",
                             "default",
                             "arrow",
                             "top_left_arrow",
                             "left_arrow",
                             "grabbing",
                             "hand1",
                             "xterm",
                             "watch",
                             "dnd-move",
                             "dnd-copy",
                             "dnd-none",
                             "top_side",
                             "bottom_side",
                             "left_side",
                             "right_side",
                             "top_left_corner",
                             "top_right_corner",
                             "bottom_left_corner",
                             "bottom_right_corner"}) {
        QFile file(cursors + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(blankCursorFile()) < 0)
            return false;
    }
    return true;
}
