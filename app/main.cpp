#include "AppOptions.h"
#include "DesktopApp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    app::AppOptions options;
    try {
        options = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::OptionsError& e) {
        std::fprintf(stderr, "glimmerfolk: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    return app::runDesktopApp(options, argv[0]);
}
