#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// A tool's standard output, if it ran to a successful end within a few seconds; otherwise a
// warning says why it failed, since the caller only learns that it did.
std::optional<QString> runTool(const QProcessEnvironment& environment, const QString& program,
                               const QStringList& arguments);
