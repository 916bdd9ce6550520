/*
 * Writes the _MOTIF_WM_HINTS property on the window's X11 window, which window managers read to
 * decide what to offer. The atom is looked up by name, and then five 32-bit values replace
 * whatever the property held before. Without an X11 connection, or where the atom comes back as
 * none, nothing is written.
 */
#include "x11_motif_hints.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode, status.
enum : std::uint32_t {
    HintsFunctions = 1U << 0,
    HintsDecorations = 1U << 1,
    FunctionMove = 1U << 2,
    FunctionMinimize = 1U << 3,
    FunctionClose = 1U << 5,
    // Decoration bits go in the third value: some have the same number as a function bit but mean
    // something else there.
    DecorationBorder = 1U << 1,
    DecorationTitle = 1U << 3,
    DecorationMenu = 1U << 4,
    DecorationMinimize = 1U << 5,
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // A failed request gives a null reply, which becomes XCB_ATOM_NONE; freeing a null pointer
    // does nothing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

void offerOnlyMoveMinimizeAndClose(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t hintsAtom = internAtom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    const std::array<std::uint32_t, 5> hints{
        HintsFunctions | HintsDecorations, FunctionMove | FunctionMinimize | FunctionClose,
        DecorationBorder | DecorationTitle | DecorationMenu | DecorationMinimize, 0, 0};
    // The property's type is the same atom as its name; format 32 with a count of five, and the
    // input mode and status are left 0.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), hintsAtom, hintsAtom, 32,
                        hints.size(), hints.data());
}
