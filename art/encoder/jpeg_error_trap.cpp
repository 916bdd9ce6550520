/*
 * Routes a libjpeg object's error reporting into a JpegErrorTrap. Fatal errors format their
 * message into trap.message and longjmp to trap.jump, and other messages are formatted into the
 * same buffer instead of being printed.
 */
#include "jpeg_error_trap.h"

namespace {

[[noreturn]] void jumpBack(j_common_ptr info) {
    // The cast works because info->err points at trap.manager, the first member of JpegErrorTrap.
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

void keepMessage(j_common_ptr info) {
    (*info->err->format_message)(info, reinterpret_cast<JpegErrorTrap*>(info->err)->message);
}

} // namespace

void installErrorTrap(jpeg_common_struct& info, JpegErrorTrap& trap) {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    trap.manager.output_message = keepMessage;
    trap.message[0] = '\0';
}
