/*
 * Passes the command line straight to scenario::Run and returns its result as the exit code.
 */
#include "tools/scenario/runner.h"

int main(int argc, char** argv) { return scenario::Run(argc, argv); }
