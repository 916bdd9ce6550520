#pragma once

#include <QApplication>

#include <memory>

// Qt's application for the program, made with what must be settled before it: whatever Qt has
// to say reaches the terminal under the program's name, Qt's Wayland platform is kept from
// loading a GL driver the program never uses, and a window system that cannot be reached ends
// the program with a message that says why and what to do, and exit status 1, instead of Qt's
// abort with a core dump.
std::unique_ptr<QApplication> startApplication(int& argc, char** argv);
