#include <cstdio>

int main(int argc, char* argv[]) {
    std::fprintf(stderr, "kaldovir: the main window is not built yet\n");
    return 1;
}
