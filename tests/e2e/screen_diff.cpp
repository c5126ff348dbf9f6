// Compares two screens given as raw 8-bit RGB, top row first (as
// `convert ... rgb:-` writes them). With --depth 16 only the bits an RGB565
// pel keeps are compared, so it does not matter how each side widened them.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 7 && std::string(argv[5]) == "--depth")) {
        std::fprintf(stderr, "usage: screen_diff A.rgb B.rgb WIDTH HEIGHT [--depth 24|16]\n");
        return 2;
    }
    const long w = std::atol(argv[3]), h = std::atol(argv[4]);
    const int depth = argc == 7 ? std::atoi(argv[6]) : 24;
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
    long differ = 0;
    for (size_t i = 0; i < want; i += 3) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same &= (a[i + c] & mask[c]) == (b[i + c] & mask[c]);
        if (same) continue;
        if (++differ <= 5) {
            const long pel = long(i / 3), x = pel % w, y = h - 1 - pel / w;
            std::printf("differs at (%ld, %ld): #%02x%02x%02x vs #%02x%02x%02x\n", x, y, a[i], a[i + 1], a[i + 2],
                        b[i], b[i + 1], b[i + 2]);
        }
    }
    std::printf("%ld of %ld pels differ\n", differ, w * h);
    return differ ? 1 : 0;
}
