#include <cstdio>

// Placeholder until the application frame lands: the window and the frame loop come next.
int main() {
    std::puts("torvane: the window and the frame loop are not built yet; this build only checks that the game links.");
    return 0;
}
