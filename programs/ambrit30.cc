#include "console/ambrit30.h"
#include "console/arguments.h"

int main(int argc, char** argv) {
  return run_program(kAmbrit30About, ambrit30_main, argc, argv);
}
