/*
 * Passes the arguments and, separately, the program name to runCommandLine.
 */
#include "DesktopApp.h"

int main(int argc, char** argv)
{
    return app::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
}
