/*
 * Hands the arguments to runCommandLine and returns its result as the exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char **argv) { return scrivo::runCommandLine(argc, argv); }
