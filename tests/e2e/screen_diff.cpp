// Compares two screens given as raw 8-bit RGB, top row first (as
// `convert ... rgb:-` writes them). With --depth 16 only the bits an RGB565
// pel keeps are compared, so it does not matter how each side widened them.
// With --moved DX DY the second screen is to show the first moved by that
// many pels (x right, y up), compared where both lie on the screen: the
// pels uncovered at the edges are the desktop's.
// Prints the count of differing pels and the first few in screen
// coordinates (origin lower-left); exit status 0 when equal, 1 when not,
// 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Read(const char* path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: screen_diff A.rgb B.rgb WIDTH HEIGHT [--depth 24|16] [--moved DX DY]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    int depth = 24;
    long dx = 0, dy = 0;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--depth" && i + 1 < argc) {
            depth = std::atoi(argv[++i]);
        } else if (option == "--moved" && i + 2 < argc) {
            dx = std::atol(argv[i + 1]);
            dy = std::atol(argv[i + 2]);
            i += 2;
        } else {
            return Usage();
        }
    }
    const long w = std::atol(argv[3]), h = std::atol(argv[4]);
    std::vector<unsigned char> a, b;
    if (!Read(argv[1], a) || !Read(argv[2], b)) {
        std::fprintf(stderr, "screen_diff: cannot read %s\n", a.empty() ? argv[1] : argv[2]);
        return 2;
    }
    const size_t want = size_t(w) * size_t(h) * 3;
    if (w <= 0 || h <= 0 || a.size() != want || b.size() != want) {
        std::fprintf(stderr, "screen_diff: sizes %zu and %zu bytes, %ldx%ld RGB needs %zu\n", a.size(), b.size(), w,
                     h, want);
        return 2;
    }
    const unsigned char keep565[3] = {0xF8, 0xFC, 0xF8}, keepAll[3] = {0xFF, 0xFF, 0xFF};
    const unsigned char* mask = depth == 16 ? keep565 : keepAll;
    long differ = 0, compared = 0;
    // Screen pel (x, row) shows pel (x - dx, row + dy) of the first; rows count down.
    for (long row = 0; row < h; ++row) {
        const long fromRow = row + dy;
        if (fromRow < 0 || fromRow >= h) continue;
        for (long x = 0; x < w; ++x) {
            const long fromX = x - dx;
            if (fromX < 0 || fromX >= w) continue;
            ++compared;
            const unsigned char* p = &a[size_t(fromRow * w + fromX) * 3];
            const unsigned char* q = &b[size_t(row * w + x) * 3];
            bool same = true;
            for (int c = 0; c < 3; ++c) same &= (p[c] & mask[c]) == (q[c] & mask[c]);
            if (same) continue;
            if (++differ <= 5)
                std::printf("differs at (%ld, %ld): #%02x%02x%02x vs #%02x%02x%02x\n", x, h - 1 - row, p[0], p[1],
                            p[2], q[0], q[1], q[2]);
        }
    }
    std::printf("%ld of %ld pels differ\n", differ, compared);
    return differ ? 1 : 0;
}
