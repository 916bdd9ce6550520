#pragma once

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// libjpeg's default error handler ends the process; this one jumps back to a
// setjmp in the caller, which then throws with the library's message.
// Warnings (corrupt data the library papers over) are kept, not printed, so
// the caller can decide what they mean; manager.num_warnings counts them.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Makes info report its errors through trap.
void installErrorTrap(jpeg_common_struct& info, JpegErrorTrap& trap);
