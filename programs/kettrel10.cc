/*
 * Hands the command line to run_program with kettrel10_main and returns its result.
 */
#include "console/arguments.h"
#include "versions/versions.h"

int main(int argc, char** argv) { return run_program(kKettrel10About, kettrel10_main, argc, argv); }
