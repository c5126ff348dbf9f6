// Motion: a bar over the upper half and a block of 4 x 4 cells a quarter up
// the screen, each moved to the right by the pels moved since frame 0 from
// half way along its way across, entering again from the left; between them
// the speed on a clear patch.
#include <algorithm>
#include <string>

#include "model/image_rules.h"
#include "model/label_model.h"

namespace model {
namespace {

// Its leftmost column: the way across runs from the column where only its
// rightmost column shows (1) to beyond cx - 2; frame 0 lies half way.
LONG Left(const Image& image, LONG width) {
    const LONG way = image.cx - 2 + width;
    return (way / 2 + image.moved % way) % way - width + 2;
}

bool Inside(LONG x, LONG y, LONG left, LONG width, LONG bottom, LONG top) {
    return x >= left && x < left + width && y >= bottom && y <= top;
}

}  // namespace

bool Motion(const Image& image, LONG x, LONG y) {
    if (x < 1 || y < 1 || x > image.cx - 2 || y > image.cy - 2) return false;
    const LONG speed = image.speed > 0 ? image.speed : 8;
    const LONG cell = std::max<LONG>(1, image.cy / 64), blocksBottom = image.cy / 4 - 2 * cell;
    const LONG blocksTop = blocksBottom + 4 * cell - 1;
    const Notice& notice = NoticeFor(image.cx, image.cy, speed, [&] {
        Notice n(std::to_string(speed) + (speed == 1 ? " pel" : " pels") + " a frame", LabelScale(image.cy));
        n.x = (image.cx - n.cx) / 2;
        n.y = image.cy / 2 - 1 - n.cy;
        return n;
    });
    if (notice.x >= 1 && notice.y > blocksTop && notice.Covers(x, y)) return notice.Ink(x, y);
    const LONG blocksLeft = Left(image, 4 * cell);
    if (Inside(x, y, blocksLeft, 4 * cell, blocksBottom, blocksTop))
        return ((x - blocksLeft) / cell + (blocksTop - y) / cell) % 2 == 0;
    const LONG bar = std::max<LONG>(1, image.cx / 32);
    return Inside(x, y, Left(image, bar), bar, image.cy / 2, image.cy - 2);
}

}  // namespace model
