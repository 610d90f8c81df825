// Placeholder entry point until the desktop app lands.
#include <cstdio>

int main()
{
    std::puts("glimmerfolk: the desktop app is not built yet");
    return 0;
}
