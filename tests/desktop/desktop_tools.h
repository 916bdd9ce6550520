#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the desktop tests share: running the system's tools, and reading installed desktop
// entries as written, before any desktop's own unquoting.

// Runs program to its end (at most a minute) and returns what it wrote to its standard output
// and error; *status is its exit code, or -1 when it crashed or did not end.
QString run(const QString& program, const QStringList& arguments, int* status,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The value of key in the desktop entry's [Desktop Entry] group; null when it has none.
QString desktopEntryValue(const QString& entry, const QString& key);
