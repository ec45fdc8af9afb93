/*
 * Hands the command line to run_program with kettrel20_main and returns its result.
 */
#include "console/arguments.h"
#include "versions/versions.h"

int main(int argc, char** argv) { return run_program(kKettrel20About, kettrel20_main, argc, argv); }
