"""Desktops of the tests' own for the accessibility tests: an X server, a session bus and the
accessibility bus with its registry, and the launcher in a scratch folder with a recording handler
standing in for the desktop's default applications.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

DUBREL = None  # the launcher under test: set by the test program
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "icon.ico")

# The window is 400 by 300; the entries stand one under another.
WIDTH, HEIGHT = 400, 300
FONT = "FONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=FFFFFF\n"


def wait_for(what, timeout=10.0, step=0.05):
    """Polls, letting the accessibility library take in the bus's news between tries: it keeps
    the desktop's applications from what the registry announces."""
    end = time.monotonic() + timeout
    while True:
        if "gi.repository.GLib" in sys.modules:
            context = sys.modules["gi.repository.GLib"].MainContext.default()
            for _ in range(1000):
                if not context.pending():
                    break
                context.iteration(False)
        value = what()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def plain_bitmap(width, height, rgb):
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


class Desktop:
    """Xvfb, a private session bus and, unless told otherwise, the accessibility bus on it."""

    def __init__(self, accessibility=True):
        self.home = tempfile.mkdtemp(prefix="dubrel-a11y-")
        self.xvfb = self.bus_launcher = self.bus_pid = None
        try:
            self.start(accessibility)
        except BaseException:
            self.close()
            raise

    def start(self, accessibility):
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        out = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
            check=True, capture_output=True, text=True, env=self.base_env()).stdout.split()
        self.session_bus, self.bus_pid = out[0], int(out[1])
        self.env = dict(self.base_env(), DISPLAY=self.display, XDG_RUNTIME_DIR=runtime,
                        DBUS_SESSION_BUS_ADDRESS=self.session_bus)
        if accessibility:
            self.bus_launcher = subprocess.Popen(
                [BUS_LAUNCHER, "--launch-immediately"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not wait_for(lambda: self.root_property("AT_SPI_BUS")):
                raise RuntimeError("the accessibility bus did not come up")

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "XDG_", "NO_AT_BRIDGE"))}
        env["HOME"] = self.home
        return env

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def root_property(self, name):
        text = self.run("xprop", "-root", name)
        return "=" in text and text.split("=", 1)[1].strip()

    def set_dpi(self, dpi):
        self.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                 "Xft.dpi:\t%d\n" % dpi)

    def session_names(self):
        return self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames")

    def close(self):
        """Ends whatever was started, however far the start got."""
        if self.bus_launcher:
            self.bus_launcher.terminate()
            self.bus_launcher.wait()
        if self.bus_pid:
            os.kill(self.bus_pid, signal.SIGTERM)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.home, ignore_errors=True)


class Launcher:
    """One launcher in a scratch folder, with the recording handler as every default application."""

    def __init__(self, desktop, entries, title="Setup Centre", picture=None):
        """picture: the menu's IMAGE when not the plain one; a missing file fails a set-up step."""
        self.desktop = desktop
        self.folder = tempfile.mkdtemp(prefix="run-", dir=desktop.home)
        self.log = os.path.join(self.folder, "opened.log")
        shutil.copy(DUBREL, self.folder)
        self.write("plain.bmp", plain_bitmap(WIDTH, HEIGHT, (40, 90, 160)))
        shutil.copy(ICON, self.path("icon.ico"))
        ini = ("[MAIN]\nIMAGE=%s\nICON=%s\nWIDTH=%d\nHEIGHT=%d\nTITLE=%s\n" %
               (picture or self.path("plain.bmp"), self.path("icon.ico"), WIDTH, HEIGHT, title) +
               "[TITLE]\nTEXT=%s\nLEFT=10\nTOP=5\n%s" % (title, FONT) +
               "[BROWSE]\nLEFT=250\nTOP=250\n%s[EXIT]\nLEFT=330\nTOP=250\n%s" % (FONT, FONT))
        for n, (caption, target) in enumerate(entries):
            ini += "[SETUP%d]\nCAPTION=%s\nEXE=%s\nLEFT=20\nTOP=%d\n%s" % (
                n + 1, caption, target, 50 + 50 * n, FONT)
        self.write("dubrel.ini", ini.encode())
        handler = self.path("xdg/bin/record-open")
        self.write("xdg/bin/record-open",
                   ("#!/bin/sh\nfor a in \"$@\"; do printf '%%s\\n' \"$a\" >> '%s'; done\n" %
                    self.log).encode(), executable=True)
        self.write("xdg/data/applications/record-open.desktop",
                   ("[Desktop Entry]\nType=Application\nName=Record open\nExec=%s %%U\n"
                    "MimeType=text/plain;inode/directory;\n" % handler).encode())
        self.write("xdg/config/mimeapps.list", b"[Default Applications]\n"
                   b"text/plain=record-open.desktop\ninode/directory=record-open.desktop\n")
        env = dict(desktop.env, XDG_DATA_HOME=self.path("xdg/data"),
                   XDG_DATA_DIRS=self.path("xdg/data") + ":/usr/share",
                   XDG_CONFIG_HOME=self.path("xdg/config"),
                   XDG_CONFIG_DIRS=self.path("xdg/config"))
        self.process = subprocess.Popen([self.path("dubrel")], cwd=self.folder, env=env)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data, executable=False):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as out:
            out.write(data)
        if executable:
            os.chmod(self.path(name), 0o755)

    def opened(self):
        try:
            with open(self.log) as lines:
                return lines.read().splitlines()
        except FileNotFoundError:
            return []

    def geometry(self):
        """The window's place on the screen, as the X server has it."""
        ids = wait_for(lambda: self.desktop.run("xdotool", "search", "--onlyvisible", "--pid",
                                                str(self.process.pid)).split())
        shell = self.desktop.run("xdotool", "getwindowgeometry", "--shell", ids[0])
        values = dict(line.split("=") for line in shell.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()


class AccessibilityBus:
    """The accessibility bus spoken to without the library, as the launcher's objects answer."""

    ROOT = "/org/a11y/atspi/accessible/root"
    ACCESSIBLE = "org.a11y.atspi.Accessible"
    TEXT = "org.a11y.atspi.Text"
    CACHE_PATH, CACHE = "/org/a11y/atspi/cache", "org.a11y.atspi.Cache"

    def __init__(self, address):
        from gi.repository import Gio
        self.gio = Gio
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, signature="", *args):
        """The reply as a GLib.Variant."""
        from gi.repository import GLib
        parameters = GLib.Variant("(%s)" % signature, args) if signature else None
        return self.connection.call_sync(name, path, interface, method, parameters, None,
                                         self.gio.DBusCallFlags.NONE, 5000, None)

    def ask(self, name, path, interface, method, signature="", *args):
        return self.call(name, path, interface, method, signature, *args).unpack()

    def property(self, name, path, interface, prop):
        return self.ask(name, path, "org.freedesktop.DBus.Properties", "Get", "ss",
                        interface, prop)[0]

    def name_of(self, pid):
        """The bus name of the process."""
        bus = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
        for name in self.ask(*bus, "ListNames")[0]:
            if name.startswith(":") and \
                    self.ask(*bus, "GetConnectionUnixProcessID", "s", name)[0] == pid:
                return name
        return None

    def children(self, name, path):
        return [child for _, child in self.ask(name, path, self.ACCESSIBLE, "GetChildren")[0]]

    def listen(self, name, heard):
        """Calls heard(signal name, arguments) for the Cache's signals from name."""
        handle = self.connection.signal_subscribe(
            name, self.CACHE, None, self.CACHE_PATH, None, self.gio.DBusSignalFlags.NONE,
            lambda _c, _s, _p, _i, signal, arguments: heard(signal, arguments.unpack()))
        return lambda: self.connection.signal_unsubscribe(handle)
