/*
 * Hands the command line to run_program with ambrit30_main and returns its result.
 */
#include "console/arguments.h"
#include "versions/versions.h"

int main(int argc, char** argv) { return run_program(kAmbrit30About, ambrit30_main, argc, argv); }
