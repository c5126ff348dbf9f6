#!/usr/bin/python3
"""Screen and keyboard of a headless mutter, through its own D-Bus services.

    mutter_remote.py SCALE

Sets the scale of mutter's one monitor, then opens a remote-desktop session
with a screen cast of that monitor and prints "ready". It then answers each
line on standard input with "ok" or "error: WHY":
    shot FILE     one frame of the monitor, as raw 8-bit RGB, top row first
    keys CODE...  presses and releases each evdev key code in turn
At the end of its input it closes the session.
"""
import subprocess
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MUTTER = "org.gnome.Mutter"
THROWAWAY_KEY = 42  # Shift: mutter drops the first key of a session


def interface(bus, service, path, name):
    return dbus.Interface(bus.get_object(MUTTER + "." + service, path), name)


def set_scale(bus, scale):
    config = interface(bus, "DisplayConfig", "/org/gnome/Mutter/DisplayConfig", MUTTER + ".DisplayConfig")
    serial, monitors, _, _ = config.GetCurrentState()
    (connector, _, _, _), modes, _ = monitors[0]
    mode = next(m[0] for m in modes if m[6].get("is-current"))
    temporary = dbus.UInt32(1)
    config.ApplyMonitorsConfig(serial, temporary,
                               [(0, 0, dbus.Double(scale), dbus.UInt32(0), True, [(connector, mode, {})])], {})
    for _ in range(100):
        if abs(float(config.GetCurrentState()[2][0][2]) - scale) < 1e-6:
            return connector
        time.sleep(0.05)
    raise RuntimeError("mutter kept its scale")


def open_session(bus, connector):
    """The remote-desktop session and the PipeWire node of its screen cast."""
    desktop = interface(bus, "RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", MUTTER + ".RemoteDesktop")
    path = desktop.CreateSession()
    session = interface(bus, "RemoteDesktop", path, MUTTER + ".RemoteDesktop.Session")
    session_id = interface(bus, "RemoteDesktop", path, "org.freedesktop.DBus.Properties").Get(
        MUTTER + ".RemoteDesktop.Session", "SessionId")
    cast = interface(bus, "ScreenCast", "/org/gnome/Mutter/ScreenCast", MUTTER + ".ScreenCast")
    cast_session = interface(bus, "ScreenCast", cast.CreateSession({"remote-desktop-session-id": session_id}),
                             MUTTER + ".ScreenCast.Session")
    hidden_cursor = dbus.UInt32(0)
    stream = cast_session.RecordMonitor(connector, {"cursor-mode": hidden_cursor})

    nodes = []
    loop = GLib.MainLoop()

    def added(node):
        nodes.append(int(node))
        loop.quit()

    bus.add_signal_receiver(added, "PipeWireStreamAdded", MUTTER + ".ScreenCast.Stream", path=stream)
    session.Start()
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    if not nodes:
        raise RuntimeError("mutter started no PipeWire stream")
    return session, nodes[0]


def press(session, code):
    for pressed in (True, False):
        session.NotifyKeyboardKeycode(dbus.UInt32(code), pressed)


def shot(node, path):
    # Raw RGB rows stay unpadded while a row's bytes are a multiple of four.
    subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node, "num-buffers=1", "always-copy=true",
                    "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "filesink", "location=" + path],
                   check=True, timeout=5, stdout=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: mutter_remote.py SCALE")
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    session, node = open_session(bus, set_scale(bus, float(sys.argv[1])))
    press(session, THROWAWAY_KEY)
    print("ready", flush=True)
    for line in sys.stdin:
        command, *args = line.split()
        try:
            if command == "shot" and len(args) == 1:
                shot(node, args[0])
            elif command == "keys":
                for code in args:
                    press(session, int(code))
            else:
                raise ValueError("unknown command " + line.strip())
            print("ok", flush=True)
        except (ValueError, OSError, subprocess.SubprocessError, dbus.DBusException) as e:
            print("error: %s" % e, flush=True)
    session.Stop()


if __name__ == "__main__":
    main()
