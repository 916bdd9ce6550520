#include "jpeg_error_trap.h"

namespace {

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

} // namespace

void installErrorTrap(jpeg_common_struct& info, JpegErrorTrap& trap) {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    trap.message[0] = '\0';
}
