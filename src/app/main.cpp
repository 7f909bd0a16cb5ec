// The program entry.
#include <cstdio>

int main() {
    std::fprintf(stderr,
                 "Orvanel is not yet runnable: the application shell is still being built.\n");
    return 2;
}
