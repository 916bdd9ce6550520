/*
 * Runs the program on the real steady clock and kernel-timer deadline.
 */
#include "loop_seams.h"
#include "program_start.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, realLoopSeams());
}
