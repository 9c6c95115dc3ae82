#!/usr/bin/env python3
"""Types keys into an X window through the X server (XTest) and times each
key until the window is painted (XDamage): the key-to-paint latency a user
sees, from outside the program.

    xkeys.py WINDOW_ID [--keys 150] [--interval 0.1]

Prints one line: keys=N median_ms=... p99_ms=... max_ms=... missed=N. A
paint narrower than 4 pixels (a caret blinking) is not the key's.
Uses the X libraries through ctypes: no module to install.
"""
import argparse
import ctypes
import select
import statistics
import time

X = ctypes.CDLL('libX11.so.6')
XTEST = ctypes.CDLL('libXtst.so.6')
XDAMAGE = ctypes.CDLL('libXdamage.so.1')

X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XConnectionNumber.argtypes = [ctypes.c_void_p]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XStringToKeysym.restype = ctypes.c_ulong
X.XStringToKeysym.argtypes = [ctypes.c_char_p]
X.XKeysymToKeycode.restype = ctypes.c_ubyte
X.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
XTEST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
XDAMAGE.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
XDAMAGE.XDamageCreate.restype = ctypes.c_ulong
XDAMAGE.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

DAMAGE_REPORT_RAW_RECTANGLES = 0
DAMAGE_NOTIFY = 0
AREA_OFFSET = 64  # XDamageNotifyEvent.area: x, y (short), width, height (unsigned short)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('window', type=lambda value: int(value, 0))
    parser.add_argument('--keys', type=int, default=150)
    parser.add_argument('--interval', type=float, default=0.1)
    parser.add_argument('--key', default='x')
    args = parser.parse_args()

    display = X.XOpenDisplay(None)
    if not display:
        raise SystemExit('no X display')
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not XDAMAGE.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        raise SystemExit('the X server has no DAMAGE extension')
    XDAMAGE.XDamageCreate(display, args.window, DAMAGE_REPORT_RAW_RECTANGLES)
    keycode = X.XKeysymToKeycode(display, X.XStringToKeysym(args.key.encode()))
    connection = X.XConnectionNumber(display)
    event = ctypes.create_string_buffer(192)

    def paints():
        """The widths of the paints reported so far."""
        widths = []
        while X.XPending(display):
            X.XNextEvent(display, event)
            kind = ctypes.c_int.from_buffer(event).value
            if kind == event_base.value + DAMAGE_NOTIFY:
                widths.append(ctypes.c_ushort.from_buffer(event, AREA_OFFSET + 4).value)
        return widths

    X.XSync(display, 0)
    latencies, missed = [], 0
    for _ in range(args.keys):
        paints()
        start = time.perf_counter()
        XTEST.XTestFakeKeyEvent(display, keycode, 1, 0)
        XTEST.XTestFakeKeyEvent(display, keycode, 0, 0)
        X.XFlush(display)
        painted = None
        while painted is None:
            left = start + 2.0 - time.perf_counter()
            if left <= 0:
                break
            select.select([connection], [], [], left)
            if any(width >= 4 for width in paints()):
                painted = time.perf_counter()
        if painted is None:
            missed += 1
        else:
            latencies.append((painted - start) * 1000)
        time.sleep(max(0.0, start + args.interval - time.perf_counter()))
    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(0.99 * (len(latencies) - 1) + 0.5))] if latencies else float('nan')
    print(f"keys={args.keys} median_ms={statistics.median(latencies) if latencies else float('nan'):.2f} "
          f"p99_ms={p99:.2f} max_ms={max(latencies) if latencies else float('nan'):.2f} missed={missed}")


if __name__ == '__main__':
    main()
