#include "console/ambrit30.h"
#include "console/runner.h"

int main() { return run_on_terminal(ambrit30_main); }
