// A test program that crashes on purpose: ctest must see it fail, and at
// once, rather than wait for a debugger or a crash dialog.
#include <cstdio>

int main() {
    std::puts("crashing on purpose");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
