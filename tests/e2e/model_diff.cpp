// Compares a screen, given as raw 8-bit RGB with the top row first (as
// `convert ... rgb:-` writes it), with what the screen model says it must
// show. The expectation is a list of words, each layer over the ones
// before it, on the bare desktop:
//   image BACKGROUND PATTERN X Y   the main window, its client's corner at screen (X, Y)
//     blink PHASE                  after it: Flicker blinking, in that phase
//   settings | about | help        that dialog at its place
//   scale N                        the dialogs after it on an output of that scale
// Prints the differences; exit status 0 when the screen is as expected,
// 1 when not, 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/screen_model.h"
#include "pmhost.h"
#include "text/text.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: model_diff SCREEN.rgb WIDTH HEIGHT DEPTH [image B P X Y [blink PHASE]] [scale N] [settings|about|help]\n");
        return 2;
    }
    const LONG w = std::atol(argv[2]), h = std::atol(argv[3]);
    const int depth = std::atoi(argv[4]);
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> rgb{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    if (w <= 0 || h <= 0 || !pm::host::StartText(&error)) {  // the dialogs' places follow the font
        std::fprintf(stderr, "model_diff: %s\n", error.empty() ? "bad screen size" : error.c_str());
        return 2;
    }

    model::Screen want(w, h);
    LONG scale = 1;
    for (int i = 5; i < argc; ++i) {
        const std::string word = argv[i];
        const LONG b = i + 1 < argc ? std::atol(argv[i + 1]) : -1;
        if (word == "image" && i + 4 < argc && b >= 0 && b <= 4) {
            model::Image image{w, h, b, LONG(std::atol(argv[i + 2]))};
            const LONG x = LONG(std::atol(argv[i + 3])), y = LONG(std::atol(argv[i + 4]));
            i += 4;
            if (i + 2 < argc && std::string(argv[i + 1]) == "blink") {
                image.blink = image.flashing = true;
                image.phase = LONG(std::atol(argv[i + 2]));
                i += 2;
            }
            want.MainWindow(image, x, y);
        } else if (word == "scale" && b >= 1) {
            scale = b;
            i += 1;
        } else if (word == "settings" || word == "about" || word == "help") {
            const model::DialogPlace d = word == "settings" ? model::SettingsDialog(scale)
                                         : word == "about"  ? model::AboutDialog(scale)
                                                            : model::HelpDialog(scale);
            want.Dialog(d.rect, d.spot);
        } else {
            std::fprintf(stderr, "model_diff: cannot read the expectation at '%s'\n", word.c_str());
            return 2;
        }
    }
    const std::string differences = model::Differences(want, rgb, depth);
    std::printf("%s", differences.c_str());
    return differences.empty() ? 0 : 1;
}
