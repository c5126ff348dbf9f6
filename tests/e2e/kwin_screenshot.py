#!/usr/bin/python3
"""The whole of kwin's screen at its physical pels, as raw 8-bit RGB, top row
first, through kwin's screenshot service (which kwin opens to any client when
started with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1).

    kwin_screenshot.py FILE
"""
import os
import sys

import dbus

# QImage formats whose pels are 32-bit words 0xAARRGGBB (XRGB, ARGB, premultiplied).
WORD_FORMATS = (4, 5, 6)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: kwin_screenshot.py FILE")
    screenshot = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                                "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    result = screenshot.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(write_end))
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        data = pipe.read()
    width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
    if int(result["format"]) not in WORD_FORMATS or len(data) < stride * height:
        sys.exit("kwin_screenshot.py: kwin sent %d bytes in format %d for %dx%d" %
                 (len(data), int(result["format"]), width, height))
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]  # B G R A in memory
        out = y * width * 3
        rgb[out:out + width * 3:3] = row[2::4]
        rgb[out + 1:out + width * 3:3] = row[1::4]
        rgb[out + 2:out + width * 3:3] = row[0::4]
    with open(sys.argv[1], "wb") as f:
        f.write(rgb)


if __name__ == "__main__":
    main()
