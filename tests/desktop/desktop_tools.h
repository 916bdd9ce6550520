#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the desktop tests share: running the system's tools, and checking installed desktop
// entries as written, before any desktop's own unquoting.

// Runs program to its end (at most a minute) and returns what it wrote to its standard output
// and error; *status is its exit code, or -1 when it crashed or did not end.
QString run(const QString& program, const QStringList& arguments, int* status,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// What keeps a desktop from offering the program in its menus through this entry, with `exec`
// as its Exec value and the program's icon: desktop-file-validate's complaints, or the Exec or
// Icon it has instead. Empty when nothing does.
QString desktopEntryProblems(const QString& entry, const QString& exec);
