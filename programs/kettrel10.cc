#include "versions/versions.h"
#include "console/runner.h"

int main() { return run_on_terminal(kettrel10_main); }
