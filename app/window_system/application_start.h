#pragma once

#include <QApplication>

#include <memory>

// Qt's application for the program, made with what must be settled before it: whatever Qt has
// to say reaches the terminal under the program's name, Qt's Wayland platform is kept from
// loading a GL driver the program never uses, and a window system that cannot be reached ends
// the program with a message that says why and what to do, and exit status 1, instead of Qt's
// abort with a core dump.
//
// On Wayland, the application's end first waits for the compositor to answer a roundtrip. The
// event loop's last turn may have just handed Qt's event thread a read of the connection, and
// Qt, stopping that thread before it has woken, would leave the read half-taken: its other
// reader of the connection then waits for it for ever, and the program never ends. The
// roundtrip cannot finish until that read is done.
struct ApplicationEnd {
    void operator()(QApplication* application) const;
};
using Application = std::unique_ptr<QApplication, ApplicationEnd>;
Application startApplication(int& argc, char** argv);
