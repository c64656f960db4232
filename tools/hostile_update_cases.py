#!/usr/bin/env python3
"""The cases of tools/check_hostile_updates.sh: the real program against a hostile update server,
each case with a new home, while its play window is pinged every 100 ms.

    hostile_update_cases.py PROGRAM PORT [CASE...]

Runs inside an X server with a window manager (the shell script arranges both). PROGRAM must be
built with its feed at http://localhost:PORT. With no CASE, every case runs. Prints a line for
each step as it goes, then one table; the exit code is 1 when any case failed.

Standard library only; the pings go through libX11 with ctypes, the windows are found, clicked
and typed into with xdotool.
"""

import ctypes
import ctypes.util
import errno
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
SERVER = TOOLS / "hostile_update_server.py"

PING_PERIOD = 0.1
# A ping unanswered for longer than this fails the case.
PING_LIMIT_MS = 1000
QUIT_LIMIT_S = 2.0
# How long after Ctrl+Q the program may live before it is killed.
QUIT_DEADLINE_S = 10.0
START_DEADLINE_S = 20.0
# Growth of the resident memory allowed while the endless installer downloads.
RSS_GROWTH_LIMIT_MIB = 64
# A feed's or release notes' time limit, with room for a loaded computer.
REQUEST_LIMIT_S = 32.0
# How soon after the request (or after the server fell silent) a failing installer download
# must have ended its transfer.
ERROR_PAGE_LIMIT_S = 3.0
STALL_LIMIT_S = 70.0
FULL_DISC_LIMIT_S = 5.0
MIB = 1024 * 1024
# Remind Me Later and Cancel must close the update window at once.
CLOSE_LIMIT_S = 1.0
# How long the pings go on after the update window closed.
AFTER_CLOSE_S = 2.0
PLAY_TITLE = "Bopplet"
UPDATE_TITLE = "Software Update"
# The update window's buttons, as distances from its bottom-right corner to their centres.
LATER_FROM_CORNER = (285, 30)
INSTALL_FROM_CORNER = (109, 30)
CANCEL_FROM_CORNER = (95, 30)


def say(text):
    print(text, flush=True)


# ---------------------------------------------------------------------------------------------
# X: pings through libX11, windows through xdotool.

class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
# Distinct from the window manager's own pings, whose stamps are server times.
STAMP_BASE = 0x40000000

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(XEvent)]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
xlib.XGetWMProtocols.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_int)]
xlib.XFree.argtypes = [ctypes.c_void_p]
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window may go between two requests about it; Xlib's default handler would end this process.
ignore_x_errors = X_ERROR_HANDLER(lambda display, error: 0)
xlib.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
xlib.XSetErrorHandler(ignore_x_errors)


def lists_ping(window):
    """Whether the window lists _NET_WM_PING in its WM_PROTOCOLS."""
    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the X display")
    try:
        ping = xlib.XInternAtom(display, b"_NET_WM_PING", False)
        protocols = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_int()
        if not xlib.XGetWMProtocols(display, window, ctypes.byref(protocols),
                                    ctypes.byref(count)):
            return False
        found = any(protocols[index] == ping for index in range(count.value))
        xlib.XFree(protocols)
        return found
    finally:
        xlib.XCloseDisplay(display)


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


class Monitor(threading.Thread):
    """Pings window every PING_PERIOD on a connection of its own, and reads the program's
    resident memory at each ping, until stop()."""

    def __init__(self, window, pid):
        super().__init__(daemon=True)
        self.window = window
        self.pid = pid
        self.sent = {}
        self.answered = {}
        self.rss_kib = []
        self.halt = threading.Event()
        self.stopped_at = None
        self.mark = None

    def run(self):
        display = xlib.XOpenDisplay(None)
        root = xlib.XDefaultRootWindow(display)
        protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", False)
        ping = xlib.XInternAtom(display, b"_NET_WM_PING", False)
        # The answer goes to the root window, for the window manager (which redirects the
        # root's substructure) and for the clients that select the root's structure, as here.
        xlib.XSelectInput(display, root, STRUCTURE_NOTIFY_MASK)
        descriptor = xlib.XConnectionNumber(display)
        event = XEvent()
        number = 0
        due = time.monotonic()
        while not self.halt.is_set():
            now = time.monotonic()
            if now >= due:
                number += 1
                outgoing = XEvent()
                message = outgoing.xclient
                message.type = CLIENT_MESSAGE
                message.window = self.window
                message.message_type = protocols
                message.format = 32
                message.l[0] = ping
                message.l[1] = STAMP_BASE + number
                message.l[2] = self.window
                self.sent[number] = time.monotonic()
                xlib.XSendEvent(display, self.window, False, 0, ctypes.byref(outgoing))
                xlib.XFlush(display)
                rss = resident_kib(self.pid)
                if rss is not None:
                    self.rss_kib.append((now, rss))
                due = max(due + PING_PERIOD, now)
            while xlib.XPending(display) > 0:
                xlib.XNextEvent(display, ctypes.byref(event))
                message = event.xclient
                if (event.type == CLIENT_MESSAGE and message.message_type == protocols
                        and message.l[0] == ping and message.l[2] == self.window):
                    stamp = message.l[1] - STAMP_BASE
                    if stamp in self.sent and stamp not in self.answered:
                        self.answered[stamp] = time.monotonic()
            wait = max(0.0, min(due - time.monotonic(), PING_PERIOD))
            select.select([descriptor], [], [], wait)
        self.stopped_at = time.monotonic()
        xlib.XCloseDisplay(display)

    def stop(self):
        self.halt.set()
        self.join(5)

    def longest_gap_ms(self):
        end = self.stopped_at or time.monotonic()
        gaps = [self.answered.get(number, end) - sent for number, sent in self.sent.items()]
        return round(max(gaps, default=0) * 1000)

    def pings(self):
        return len(self.sent), len(self.answered)

    def peak_mib(self, since=None):
        values = [rss for at, rss in self.rss_kib if since is None or at >= since]
        return max(values, default=0) / 1024

    def rss_now_mib(self):
        return (self.rss_kib[-1][1] if self.rss_kib else 0) / 1024


def xdotool(*arguments, timeout=5):
    try:
        done = subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True,
                              timeout=timeout, check=False)
        return done.stdout
    except subprocess.TimeoutExpired:
        return ""


def windows_of(pid, title):
    found = xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--name", f"^{title}$")
    return [int(line) for line in found.split()]


def wait_for_window(pid, title, seconds, program=None):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program is not None and program.poll() is not None:
            return None
        found = windows_of(pid, title)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def wait_until_gone(pid, title, seconds):
    """Seconds until no window of that title shows, or None at the deadline."""
    begun = time.monotonic()
    while time.monotonic() - begun < seconds:
        if not windows_of(pid, title):
            return time.monotonic() - begun
        time.sleep(0.02)
    return None


def click_from_corner(window, offset):
    geometry = dict(line.split("=", 1)
                    for line in xdotool("getwindowgeometry", "--shell", window).split())
    x = int(geometry["WIDTH"]) - offset[0]
    y = int(geometry["HEIGHT"]) - offset[1]
    xdotool("mousemove", "--window", window, x, y, "click", "1")


def tiny_png():
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + b"\xff\x00\x00" * 16 for _ in range(16))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class PipeFeeder(threading.Thread):
    """Hands a picture to whoever opens the named pipe for reading, and counts them."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.opened = 0
        self.halt = threading.Event()
        os.mkfifo(path)

    def run(self):
        picture = tiny_png()
        while not self.halt.wait(0.02):
            try:
                descriptor = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError as error:
                if error.errno == errno.ENXIO:
                    continue
                raise
            self.opened += 1
            try:
                os.write(descriptor, picture)
            except OSError:
                pass
            os.close(descriptor)

    def stop(self):
        self.halt.set()
        self.join(2)


def pipe_has_reader(path):
    """Whether something holds the named pipe open for reading (which this lets go on)."""
    try:
        os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
        return True
    except OSError:
        return False


# ---------------------------------------------------------------------------------------------
# One case: a new home, a server, starts of the program.

class Row:
    def __init__(self, name, item):
        self.name = name
        self.item = item
        self.gap_ms = None
        self.pings = (0, 0)
        # The seconds from Ctrl+Q to the process's end, as shown.
        self.quit = "-"
        self.start_mib = None
        self.peak_mib = None
        self.notes = []
        self.failures = []

    def check(self, tag, passed, what):
        """tag names the check in the table."""
        say(f"    {'ok    ' if passed else 'FAILED'} {what}")
        if not passed:
            self.failures.append(tag)

    def note(self, text):
        say(f"    {text}")
        self.notes.append(text)


class Start:
    """One run of the program, from its start to its end."""

    def __init__(self, case, command, row):
        self.case = case
        self.row = row
        self.monitor = None
        self.window = None
        self.program = subprocess.Popen(command, cwd=case.folder, env=case.environment,
                                        stdin=subprocess.DEVNULL,
                                        stdout=case.program_log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.pid = self.program.pid

    def wait_for_play_window(self):
        self.window = wait_for_window(self.pid, PLAY_TITLE, START_DEADLINE_S, self.program)
        if not self.window:
            self.row.check("play window", False, "the play window comes up")
            return False
        if not self.case.runner.ping_listed:
            listed = lists_ping(self.window)
            self.case.runner.ping_listed = True
            self.row.check("WM_PROTOCOLS", listed,
                           "the play window lists _NET_WM_PING in WM_PROTOCOLS")
            if not listed:
                return False
        return True

    def watch(self):
        """Waits for the play window and starts pinging it."""
        if not self.wait_for_play_window():
            return False
        self.monitor = Monitor(self.window, self.pid)
        self.monitor.start()
        time.sleep(0.5)
        self.row.start_mib = self.monitor.rss_now_mib()
        return True

    def quit(self):
        """Stops the pings, then Ctrl+Q to the play window and the time the process takes to
        end; kills it at the deadline."""
        if self.monitor:
            self.monitor.stop()
            self.row.gap_ms = self.monitor.longest_gap_ms()
            self.row.pings = self.monitor.pings()
            self.row.peak_mib = self.monitor.peak_mib()
            sent, answered = self.row.pings
            self.row.check("pings", self.row.gap_ms <= PING_LIMIT_MS,
                           f"pings answered throughout: longest gap {self.row.gap_ms} ms "
                           f"({answered} of {sent} answered)")
        if self.program.poll() is not None:
            self.row.check("ended early", False, f"the program runs until Ctrl+Q (it ended by "
                                                 f"itself with {self.program.returncode})")
            return
        if self.window:
            xdotool("windowfocus", self.window)
        xdotool("key", "ctrl+q")
        pressed = time.monotonic()
        while time.monotonic() - pressed < QUIT_DEADLINE_S:
            if self.program.poll() is not None:
                break
            time.sleep(0.01)
        ended = self.program.poll() is not None
        seconds = time.monotonic() - pressed
        self.row.quit = f"{seconds:.2f}" if ended else f">{QUIT_DEADLINE_S:g}"
        self.row.check("Ctrl+Q", ended and seconds <= QUIT_LIMIT_S,
                       f"Ctrl+Q ends the process within {QUIT_LIMIT_S:g} s: "
                       + (f"{seconds:.2f} s" if ended else f"still running after "
                          f"{QUIT_DEADLINE_S:g} s, killed"))

    def end(self):
        if self.monitor and self.monitor.is_alive():
            self.monitor.stop()
        if self.program.poll() is None:
            os.kill(self.pid, signal.SIGKILL)
            self.program.wait(5)


class Case:
    def __init__(self, runner, name):
        self.runner = runner
        self.name = name
        self.folder = Path(tempfile.mkdtemp(prefix=f"hostile-{name}-", dir=runner.work))
        home = self.folder / "home"
        self.environment = {
            key: value for key, value in os.environ.items()
            if "proxy" not in key.lower()
        }
        self.environment.update(
            HOME=str(home), XDG_DATA_HOME=str(home / "data"),
            XDG_CONFIG_HOME=str(home / "config"), XDG_CACHE_HOME=str(home / "cache"),
            XDG_RUNTIME_DIR=str(home / "run"), TMPDIR=str(self.folder / "tmp"),
            QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        for folder in ("data", "config", "cache", "run"):
            (home / folder).mkdir(parents=True)
        (home / "run").chmod(0o700)
        (self.folder / "tmp").mkdir()
        self.program_log = open(self.folder / "program.log", "ab")
        self.server = None
        self.server_log = self.folder / "server.log"
        self.helpers = []
        self.starts = []

    def serve(self, feed, notes="page", installer="missing", picture=""):
        self.stop_server()
        self.server_log.unlink(missing_ok=True)
        self.server = subprocess.Popen(
            [sys.executable, str(SERVER), "http", str(self.runner.port), str(self.server_log),
             "--feed", feed, "--notes", notes, "--installer", installer, "--picture", picture],
            stdin=subprocess.DEVNULL, stdout=self.program_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 5
        while not self.events("listening"):
            if time.monotonic() > deadline or self.server.poll() is not None:
                raise RuntimeError("the hostile server did not start")
            time.sleep(0.05)

    def stop_server(self):
        if self.server and self.server.poll() is None:
            self.server.kill()
            self.server.wait(5)
        self.server = None

    def events(self, kind, what=None):
        try:
            lines = self.server_log.read_text(encoding="utf-8").splitlines()
        except OSError:
            return []
        entries = []
        for line in lines:
            try:
                entries.append(json.loads(line))
            except ValueError:
                pass  # a line still being written
        return [entry for entry in entries if entry.get("event") == kind
                and (what is None or entry.get("what") == what)]

    def wait_for_request(self, what, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.events("request", what):
                return True
            time.sleep(0.05)
        return False

    def start(self, row, command=None):
        started = Start(self, command or [self.runner.program], row)
        self.starts.append(started)
        return started

    def first_start(self, row):
        """The first start checks nothing: it only leaves the state of a second start."""
        first = self.start(row)
        if not first.wait_for_play_window():
            return False
        time.sleep(0.5)
        xdotool("windowfocus", first.window)
        xdotool("key", "ctrl+q")
        try:
            first.program.wait(QUIT_DEADLINE_S)
        except subprocess.TimeoutExpired:
            first.end()
        flags = [path for path in (self.folder / "home" / "config").rglob("*")
                 if path.is_file() and b"SecondLaunchFlag=true" in path.read_bytes()]
        if not flags:
            row.check("first start", False,
                      "the first start leaves SecondLaunchFlag=true in the preferences")
            return False
        self.preferences = flags[0]
        return True

    def finish(self):
        for started in self.starts:
            started.end()
        self.stop_server()
        for helper in self.helpers:
            helper()
        self.program_log.close()
        if not self.runner.keep:
            shutil.rmtree(self.folder, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# The cases. Each returns its rows; every wait has a deadline, so that none runs past a minute
# (the stall case past two).

def offer_and_later(case, row, notes, observe=4.0, picture=""):
    """An offer whose release notes are notes: the update window, then Remind Me Later."""
    case.serve("offer", notes=notes, picture=picture)
    if not case.first_start(row):
        return None
    started = case.start(row)
    if not started.watch():
        return started
    update = wait_for_window(started.pid, UPDATE_TITLE, 10)
    row.check("update window", update is not None, "the update window shows the offer")
    row.check("notes asked", case.wait_for_request("notes", 10),
              "the release notes are asked for")
    time.sleep(observe)
    if update:
        click_from_corner(update, LATER_FROM_CORNER)
        closed = wait_until_gone(started.pid, UPDATE_TITLE, 5)
        row.check("Later", closed is not None and closed <= CLOSE_LIMIT_S,
                  "Remind Me Later closes the update window: "
                  + (f"{closed:.2f} s" if closed is not None else "not within 5 s"))
    # The pings go on for a while, for a teardown that holds the program after the window went.
    time.sleep(AFTER_CLOSE_S)
    return started


def case_control(case):
    row = Row("0 control", "-")
    started = offer_and_later(case, row, "page")
    if started:
        started.quit()
    return [row]


def case_fifo(case):
    row = Row("1 <img src=fifo>", "1")
    fifo = case.folder / "fifo"
    os.mkfifo(fifo)
    started = offer_and_later(case, row, "fifo")
    if started:
        started.quit()
        # Whoever waits in the pipe's opening is let go by this; the case is over by then.
        reading = pipe_has_reader(fifo)
        row.check("pipe opened", not reading,
                  "the named pipe in the working folder is left alone"
                  + (": the program holds it open" if reading else ""))
        no_resources_asked(case, row)
    return [row]


def no_resources_asked(case, row):
    asked = [entry["path"] for entry in case.events("request", "other")]
    row.check("resource asked", not asked,
              "nothing but the feed and the page is asked for"
              + (f": {', '.join(asked)}" if asked else ""))


def case_picture(case):
    row = Row("1 absolute picture", "1")
    # A picture behind a named pipe, so that every opening of it is seen.
    feeder = PipeFeeder(case.folder / "picture.png")
    feeder.start()
    case.helpers.append(feeder.stop)
    started = offer_and_later(case, row, "picture", picture=str(feeder.path))
    if started:
        started.quit()
        row.check("picture opened", feeder.opened == 0,
                  f"the picture at an absolute path is never opened (opened {feeder.opened} "
                  "times)")
        no_resources_asked(case, row)
    return [row]


def case_newlines(case):
    row = Row("2 text/plain 1 MiB of \\n", "2")
    started = offer_and_later(case, row, "newlines", observe=6.0)
    if started:
        started.quit()
    return [row]


LONG_VERSION = "9" + "0" * 500_000


def store_preference(path, key, value):
    """Sets key to value in the program's preferences file (Qt's INI format, in its General
    section) unless it holds that already; whether it had to."""
    lines = path.read_text(encoding="utf-8").splitlines()
    setting = f"{key}={value}"
    if setting in lines:
        return False
    lines = [line for line in lines if not line.startswith(f"{key}=")]
    if "[General]" not in lines:
        lines[:0] = ["[General]"]
    lines.insert(lines.index("[General]") + 1, setting)
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return True


def case_long_version(case):
    offered = Row("4 offer of 9+500,000 zeros", "4")
    case.serve("long-version")
    if not case.first_start(offered):
        return [offered]
    started = case.start(offered)
    if started.watch():
        offered.check("feed asked", case.wait_for_request("feed", 10),
                      "the feed is asked for")
        wait_for_window(started.pid, UPDATE_TITLE, 8)
        time.sleep(2)
        started.quit()
    size = case.preferences.stat().st_size if case.preferences.exists() else 0
    offered.note(f"preferences file: {size:,} bytes")
    # A program that no longer stores such a version may still find one that an older version
    # of it stored: the next start reads the feed with it in any case.
    if store_preference(case.preferences, "LastUpdateVersion", LONG_VERSION):
        offered.note("the long version was not stored; the check stored it for the next start")
    items = Row("4 then 16,000 items", "4")
    case.serve("many-items")
    started = case.start(items)
    if started.watch():
        items.check("feed asked", case.wait_for_request("feed", 10), "the feed is asked for")
        time.sleep(6)
        started.quit()
    return [offered, items]


def endless_feed(case, name, kind, observe):
    row = Row(name, "5")
    case.serve(kind)
    if not case.first_start(row):
        return [row]
    started = case.start(row)
    if started.watch():
        row.check("feed asked", case.wait_for_request("feed", 10), "the feed is asked for")
        time.sleep(observe)
        started.quit()
    return [row]


def case_feed_headers(case):
    return endless_feed(case, "5 feed: endless header", "endless-headers", 5)


def case_feed_continue(case):
    return endless_feed(case, "5 feed: endless 100 Continue", "endless-continue", 5)


def case_feed_deadline(case):
    row = Row("5 feed: header vs 30 s limit", "5")
    case.serve("endless-headers")
    if not case.first_start(row):
        return [row]
    started = case.start(row)
    if started.watch():
        row.check("feed asked", case.wait_for_request("feed", 10), "the feed is asked for")
        asked = time.monotonic()
        while time.monotonic() - asked < REQUEST_LIMIT_S + 2:
            if case.events("closed"):
                break
            time.sleep(0.1)
        closed = case.events("closed")
        seconds = closed[0]["seconds"] if closed else None
        row.check("30 s limit", seconds is not None and seconds <= REQUEST_LIMIT_S,
                  "the program ends the endless feed request by its time limit: "
                  + (f"after {seconds:.1f} s" if seconds is not None
                     else f"still open after {REQUEST_LIMIT_S + 2:g} s"))
        started.quit()
    return [row]


def case_notes_headers(case):
    row = Row("5 notes: endless header", "5")
    started = offer_and_later(case, row, "endless-headers")
    if started:
        started.quit()
    return [row]


def case_lookup(case):
    row = Row("6 silent name server", "6")
    case.serve("offer")
    if not case.first_start(row):
        return [row]
    # localhost from a name server that never answers, in a mount and network namespace of the
    # program's own: its own loopback, its own /etc/hosts and /etc/resolv.conf.
    hosts = case.folder / "hosts"
    hosts.write_text("# no localhost here: the name server must answer\n")
    resolv = case.folder / "resolv.conf"
    resolv.write_text("nameserver 127.0.0.1\noptions timeout:30 attempts:3\n")
    dns_pid = case.folder / "dns.pid"
    dns_log = case.folder / "dns.log"
    script = (
        'ip link set lo up && mount --bind "$1" /etc/hosts && mount --bind "$2" /etc/resolv.conf'
        ' || exit 125\n'
        f'"{sys.executable}" "{SERVER}" silent-dns 127.0.0.1 "$3" &\n'
        'echo $! > "$4"\n'
        'sleep 0.3\n'
        'exec "$5"\n'
    )
    # Without root, a user namespace lends the rights to mount and to take port 53.
    user = [] if os.geteuid() == 0 else ["--map-root-user"]
    command = ["unshare", *user, "--mount", "--net", "sh", "-c", script, "sh", str(hosts),
               str(resolv), str(dns_log), str(dns_pid), case.runner.program]

    def stop_dns():
        try:
            os.kill(int(dns_pid.read_text()), signal.SIGKILL)
        except (OSError, ValueError):
            pass
    case.helpers.append(stop_dns)
    started = case.start(row, command)
    if started.watch():
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not dns_log.exists():
            time.sleep(0.1)
        queries = len(dns_log.read_text().splitlines()) if dns_log.exists() else 0
        row.check("name server", queries > 0,
                  f"the program asks the silent name server ({queries} queries)")
        time.sleep(2)
        row.check("request", not case.events("request"), "no request reaches the server")
        started.quit()
    return [row]


def case_installer(case):
    row = Row("7 endless installer", "7")
    case.serve("offer-installer", installer="endless-body")
    if not case.first_start(row):
        return [row]
    started = case.start(row)
    if not started.watch():
        return [row]
    update = wait_for_window(started.pid, UPDATE_TITLE, 10)
    row.check("update window", update is not None, "the update window shows the offer")
    if update:
        time.sleep(1.5)
        before = started.monitor.rss_now_mib()
        click_from_corner(update, INSTALL_FROM_CORNER)
        clicked = time.monotonic()
        row.check("installer asked", case.wait_for_request("installer", 5),
                  "Install asks for the installer")
        time.sleep(8)
        peak = started.monitor.peak_mib(since=clicked)
        row.check("memory", peak - before <= RSS_GROWTH_LIMIT_MIB,
                  f"resident memory stays within {RSS_GROWTH_LIMIT_MIB} MiB during the "
                  f"download: {before:.0f} MiB before Install, {peak:.0f} MiB at most")
        click_from_corner(update, CANCEL_FROM_CORNER)
        closed = wait_until_gone(started.pid, UPDATE_TITLE, 5)
        row.check("Cancel", closed is not None and closed <= CLOSE_LIMIT_S,
                  "Cancel closes the update window: "
                  + (f"{closed:.2f} s" if closed is not None else "not within 5 s"))
        time.sleep(AFTER_CLOSE_S)
    started.quit()
    return [row]


def message_boxes(started):
    """The program's windows titled as its message boxes are, but for the play window."""
    return [window for window in windows_of(started.pid, PLAY_TITLE) if window != started.window]


def installer_files(case):
    return sorted(path.name for path in (case.folder / "tmp").glob("install*.exe"))


def failing_download(case, row, kind, limit_s, since="request"):
    """Install on the installer of that kind, which the program must give up within limit_s of
    the request (or of the server's falling silent, since="stalled"): the connection closed, a
    message shown and dismissed, no installer file left, and Cancel closing the window."""
    case.serve("offer-installer", installer=kind)
    if not case.first_start(row):
        return None
    started = case.start(row)
    if not started.watch():
        return started
    update = wait_for_window(started.pid, UPDATE_TITLE, 10)
    row.check("update window", update is not None, "the update window shows the offer")
    if not update:
        return started
    time.sleep(1.5)
    click_from_corner(update, INSTALL_FROM_CORNER)
    clicked = time.monotonic()
    row.check("installer asked", case.wait_for_request("installer", 5),
              "Install asks for the installer")
    requested = case.events("request", "installer")
    begun = requested[0]["t"] if requested else None
    if since == "stalled":
        deadline = time.monotonic() + 10
        while not case.events("stalled") and time.monotonic() < deadline:
            time.sleep(0.05)
        stalled = case.events("stalled")
        begun = stalled[0]["t"] if stalled else None
        row.check("stalled", begun is not None, "the server falls silent after "
                  f"{stalled[0]['sent'] // MIB if stalled else '?'} MiB")
    deadline = time.monotonic() + limit_s + 5
    closed = []
    while time.monotonic() < deadline and not closed:
        closed = [entry for entry in case.events("closed") if entry["path"] == "/installer"]
        time.sleep(0.1)
    took = closed[0]["t"] - begun if closed and begun is not None else None
    row.check("transfer ends", took is not None and took <= limit_s,
              f"the program ends the transfer within {limit_s:g} s of the {since}: "
              + (f"{took:.2f} s, {closed[0]['sent'] / MIB:.1f} MiB sent" if took is not None
                 else f"still open after {limit_s + 5:g} s"))
    if took is not None:
        row.note(f"transfer ended {took:.2f} s after the {since}")
    boxes = []
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not boxes:
        boxes = message_boxes(started)
        time.sleep(0.1)
    row.check("message", bool(boxes), "a message box says that the download failed")
    left = installer_files(case)
    row.check("file left", not left, "no installer file stays in the temporary folder"
              + (f": {', '.join(left)}" if left else ""))
    for box in boxes:
        xdotool("windowactivate", "--sync", box, timeout=3)
        xdotool("key", "Return")
    if boxes:
        gone = wait_until_gone_window(started, boxes, 5)
        row.check("message closed", gone, "Return closes the message box")
    # Cancel takes effect from 2 s after Install on.
    time.sleep(max(0.0, clicked + 2.5 - time.monotonic()))
    click_from_corner(update, CANCEL_FROM_CORNER)
    closed_in = wait_until_gone(started.pid, UPDATE_TITLE, 5)
    row.check("Cancel", closed_in is not None and closed_in <= CLOSE_LIMIT_S,
              "Cancel closes the update window: "
              + (f"{closed_in:.2f} s" if closed_in is not None else "not within 5 s"))
    time.sleep(AFTER_CLOSE_S)
    return started


def wait_until_gone_window(started, windows, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not set(windows) & set(message_boxes(started)):
            return True
        time.sleep(0.05)
    return False


def case_error_page(case):
    row = Row("7 installer: 64 MiB 404 page", "7")
    started = failing_download(case, row, "error-page", ERROR_PAGE_LIMIT_S)
    if started:
        started.quit()
    return [row]


def case_stall(case):
    row = Row("7 installer: stall at 1 of 10 MiB", "7")
    started = failing_download(case, row, "stall", STALL_LIMIT_S, since="stalled")
    if started:
        started.quit()
    return [row]


def case_full_disc(case):
    row = Row("7 installer: 256 MiB, 4 MiB disc", "7")
    temporary = case.folder / "tmp"
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", str(temporary)],
                             capture_output=True, text=True, check=False)
    row.check("tmpfs", mounted.returncode == 0,
              "a 4 MiB file system for the temporary folder"
              + (f": {mounted.stderr.strip()}" if mounted.returncode else ""))
    if mounted.returncode:
        return [row]
    case.helpers.append(lambda: subprocess.run(["umount", "-l", str(temporary)],
                                               capture_output=True, check=False))
    started = failing_download(case, row, "large", FULL_DISC_LIMIT_S)
    if started:
        started.quit()
    return [row]


CASES = {
    "control": case_control,
    "fifo": case_fifo,
    "picture": case_picture,
    "newlines": case_newlines,
    "long-version": case_long_version,
    "feed-headers": case_feed_headers,
    "feed-continue": case_feed_continue,
    "feed-deadline": case_feed_deadline,
    "notes-headers": case_notes_headers,
    "lookup": case_lookup,
    "installer": case_installer,
    "error-page": case_error_page,
    "stall": case_stall,
    "full-disc": case_full_disc,
}


class Runner:
    def __init__(self, program, port):
        self.program = program
        self.port = port
        self.keep = bool(os.environ.get("BOPPLET_KEEP_CASES"))
        self.work = tempfile.mkdtemp(prefix="hostile-updates-")
        self.ping_listed = False


def table(rows):
    def mib(value):
        return "-" if value is None else f"{value:.0f}"
    header = ("case", "item", "longest gap ms", "pings", "Ctrl+Q s", "RSS start/peak MiB",
              "result")
    lines = [header]
    for row in rows:
        sent, answered = row.pings
        lines.append((
            row.name, row.item, "-" if row.gap_ms is None else str(row.gap_ms),
            f"{answered}/{sent}",
            row.quit,
            f"{mib(row.start_mib)}/{mib(row.peak_mib)}",
            "ok" if not row.failures else "FAILED: " + ", ".join(row.failures)))
    widths = [max(len(line[column]) for line in lines) for column in range(len(header) - 1)]
    for line in lines:
        say("  ".join(cell.ljust(width) for cell, width in zip(line, widths)) + "  " + line[-1])


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    program, port = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    chosen = sys.argv[3:] or list(CASES)
    unknown = [name for name in chosen if name not in CASES]
    if unknown:
        raise SystemExit(f"unknown cases: {' '.join(unknown)}; known: {' '.join(CASES)}")
    runner = Runner(program, port)
    rows = []
    for name in chosen:
        say(f"== {name}")
        case = Case(runner, name)
        begun = time.monotonic()
        try:
            case_rows = CASES[name](case)
        except Exception as error:  # a broken case is reported, and the others still run
            failed = Row(name, "?")
            failed.check("broke", False, f"the case broke: {error!r}")
            case_rows = [failed]
        finally:
            case.finish()
        say(f"   ({time.monotonic() - begun:.0f} s)")
        rows.extend(case_rows)
    if not runner.keep:
        shutil.rmtree(runner.work, ignore_errors=True)
    else:
        say(f"case folders kept in {runner.work}")
    say("")
    table(rows)
    return 1 if any(row.failures for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
