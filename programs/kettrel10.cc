#include "versions/versions.h"
#include "console/terminal.h"

int main() { return run_on_terminal(kettrel10_main); }
