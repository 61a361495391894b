/*
 * Hands the command line to runApplication and exits with its result.
 */
#include "Application.h"

int main(int argc, char** argv) { return zarvik::app::runApplication(argc, argv); }
