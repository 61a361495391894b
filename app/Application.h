// The program: its run modes, and the process-wide objects of the
// input-method server wired to the Linux stand-ins.
#pragma once

#include <string>
#include <vector>

namespace zarvik::app {

int runApplication(int argc, char** argv);

}  // namespace zarvik::app
