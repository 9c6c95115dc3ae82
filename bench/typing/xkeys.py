#!/usr/bin/env python3
"""Types keys into an X window through the X server (XTest) and times each
key until the window is painted (XDamage): the key-to-paint latency a user
sees, from outside the program.

    xkeys.py WINDOW_ID [--keys 150] [--interval 0.1]
    xkeys.py WINDOW_ID --paste [--probes 30]
    xkeys.py WINDOW_ID --pauses N [--pause 3.1] [--steady 3] [--steady-interval 1.0]

Prints one line: keys=N median_ms=... p99_ms=... max_ms=... missed=N. A
paint narrower than 4 pixels (a caret blinking) is not the key's.

--paste presses Ctrl+V once (the clipboard's owner is someone else's
business) and times it until the window is painted, then types a probe key
every --interval and times each until its paint, for as long as --probes
keys: the longest of those is the longest the window left a key unanswered
while it took the pasted text in. Prints: paste_ms=... probes=N
probe_median_ms=... probe_max_ms=... missed=N (a probe or the paste not
painted within 120 s), and with --pid first_answer_cpu_ms=... and
gui_cpu_ms=...: the processor time the program's GUI thread took from the
paste to the first probe's paint (the paste and one key: what the paste
holds the window for at least, on a machine with nothing else to run) and to
the last probe's.
--pauses N types as a writer who stops to think: N times, a key after a
pause of --pause seconds (past the editor's timers that wait for a pause in
typing), then --steady keys --steady-interval apart (too close together
for those timers), each timed until its paint. The two kinds alternate, so
that both see the same machine. Prints: pauses=N pause_median_ms=...
pause_p99_ms=... pause_max_ms=... steady_median_ms=... steady_p99_ms=...
steady_max_ms=... missed=N, and with --pid pause_gui_cpu_ms=...: the
processor time the program's GUI thread took in a pause and its key's
paint (the median of the pauses; the kernel counts it in ticks, 10 ms).
Uses the X libraries through ctypes: no module to install.
"""
import argparse
import ctypes
import os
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


def p99(values):
    """The 99th percentile, nearest rank; NaN for none."""
    values = sorted(values)
    return values[min(len(values) - 1, int(0.99 * (len(values) - 1) + 0.5))] if values else float('nan')


def median(values):
    return statistics.median(values) if values else float('nan')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('window', type=lambda value: int(value, 0))
    parser.add_argument('--keys', type=int, default=150)
    parser.add_argument('--interval', type=float, default=0.1)
    parser.add_argument('--key', default='x')
    parser.add_argument('--paste', action='store_true')
    parser.add_argument('--probes', type=int, default=30)
    parser.add_argument('--pauses', type=int, default=0)
    parser.add_argument('--pause', type=float, default=3.1)
    parser.add_argument('--steady', type=int, default=3)
    parser.add_argument('--steady-interval', type=float, default=1.0)
    parser.add_argument('--pid', type=int, help="the program's process: its GUI thread's processor time is told")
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

    def press(code, modifier=None, patience=2.0):
        """Presses the key (with the modifier held) and waits for a paint:
        the press's time and the milliseconds to the paint, or None."""
        paints()
        start = time.perf_counter()
        if modifier:
            XTEST.XTestFakeKeyEvent(display, modifier, 1, 0)
        XTEST.XTestFakeKeyEvent(display, code, 1, 0)
        XTEST.XTestFakeKeyEvent(display, code, 0, 0)
        if modifier:
            XTEST.XTestFakeKeyEvent(display, modifier, 0, 0)
        X.XFlush(display)
        while True:
            left = start + patience - time.perf_counter()
            if left <= 0:
                return start, None
            select.select([connection], [], [], left)
            if any(width >= 4 for width in paints()):
                return start, (time.perf_counter() - start) * 1000

    def gui_cpu_ms():
        """The processor time of the program's main (GUI) thread so far."""
        if not args.pid:
            return float('nan')
        with open(f'/proc/{args.pid}/task/{args.pid}/stat') as stat:
            fields = stat.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf('SC_CLK_TCK')

    X.XSync(display, 0)
    if args.paste:
        cpu_before = gui_cpu_ms()
        control = X.XKeysymToKeycode(display, X.XStringToKeysym(b'Control_L'))
        v = X.XKeysymToKeycode(display, X.XStringToKeysym(b'v'))
        _, paste = press(v, control, patience=120.0)
        probes, missed = [], 0 if paste is not None else 1
        first_answer_cpu = None
        for _ in range(args.probes):
            start, latency = press(keycode, patience=120.0)
            if first_answer_cpu is None:
                first_answer_cpu = gui_cpu_ms() - cpu_before
            if latency is None:
                missed += 1
            else:
                probes.append(latency)
            time.sleep(max(0.0, start + args.interval - time.perf_counter()))
        nan = float('nan')
        print(f"paste_ms={paste if paste is not None else nan:.2f} probes={len(probes)} "
              f"probe_median_ms={statistics.median(probes) if probes else nan:.2f} "
              f"probe_max_ms={max(probes) if probes else nan:.2f} missed={missed} "
              f"first_answer_cpu_ms={first_answer_cpu if first_answer_cpu is not None else nan:.0f} "
              f"gui_cpu_ms={gui_cpu_ms() - cpu_before:.0f}")
        return

    if args.pauses:
        after_pause, steady, cpu, missed = [], [], [], 0
        last = time.perf_counter()
        for _ in range(args.pauses):
            cpu_before = gui_cpu_ms()
            time.sleep(max(0.0, last + args.pause - time.perf_counter()))
            last, latency = press(keycode)
            cpu.append(gui_cpu_ms() - cpu_before)
            if latency is None:
                missed += 1
            else:
                after_pause.append(latency)
            for _ in range(args.steady):
                time.sleep(max(0.0, last + args.steady_interval - time.perf_counter()))
                last, latency = press(keycode)
                if latency is None:
                    missed += 1
                else:
                    steady.append(latency)
        print(f"pauses={args.pauses} pause_median_ms={median(after_pause):.2f} pause_p99_ms={p99(after_pause):.2f} "
              f"pause_max_ms={max(after_pause, default=float('nan')):.2f} steady_median_ms={median(steady):.2f} "
              f"steady_p99_ms={p99(steady):.2f} steady_max_ms={max(steady, default=float('nan')):.2f} "
              f"missed={missed} pause_gui_cpu_ms={median(cpu):.0f}")
        return

    latencies, missed = [], 0
    for _ in range(args.keys):
        start, latency = press(keycode)
        if latency is None:
            missed += 1
        else:
            latencies.append(latency)
        time.sleep(max(0.0, start + args.interval - time.perf_counter()))
    print(f"keys={args.keys} median_ms={median(latencies):.2f} "
          f"p99_ms={p99(latencies):.2f} max_ms={max(latencies, default=float('nan')):.2f} missed={missed}")


if __name__ == '__main__':
    main()
