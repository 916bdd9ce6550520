#include "program_start.h"
#include "real_loop_seams.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, realLoopSeams());
}
