"""The real launcher on the example menu under Wayland compositors, through their Xwayland.

Each compositor runs headless in namespaces of its own (mount, network, process) with a private
/tmp, so that it can take no other desktop's display or socket, and as an unprivileged user,
since sway refuses root. Everything it started ends with the namespace. Screenshots and pointer
input go through each compositor's own means: XTEST does not reach the compositor's move.
Usage: compositors_e2e.py COMPOSITOR[@2] DUBREL_EXECUTABLE EXAMPLES_FOLDER, COMPOSITOR one of
sway, mutter and weston; @2 draws its output at twice the X clients' pixels.
Exits 77, saying why, where the compositor cannot run here.
"""
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import time
import unittest
import zlib

SKIP = 77
# Where to save each compositor's screenshot, for looking at.
SHOTS = os.environ.get("DUBREL_COMPOSITOR_SHOTS")
USER = 65534  # nobody
# The script, the launcher and the example menu, as read_files gives them.
STAGED = {}
WIDTH, HEIGHT = 1024, 768
BACKGROUND = (0x30, 0x60, 0xC0)
# The example menu's window and a point on its bare picture, clear of every label.
MENU_SIZE = (620, 440)
BARE_PICTURE = (560, 200)
# Compositor start-up, a window's appearance, one screenshot: each bounded.
START_SECONDS = 20
SHOW_SECONDS = 10
OUTER_SECONDS = 90


def wait_for(what, seconds, step=0.05):
    end = time.monotonic() + seconds
    while True:
        value = what()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def as_user(argv):
    return ["setpriv", f"--reuid={USER}", f"--regid={USER}", "--clear-groups", *argv]


def decode_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as rows of (r, g, b)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and not interlace, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def encode_png(rows):
    """An 8-bit RGB PNG of rows of (r, g, b), for looking at."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def decode_ppm(data):
    """The pixels of a binary PPM (P6, maximum 255), as rows of (r, g, b)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return [[tuple(data[pos + (y * width + x) * 3:pos + (y * width + x) * 3 + 3])
             for x in range(width)] for y in range(height)]


def shade(colour, beneath):
    """How much of what lay beneath a pixel shows: 1 for all of it, less under a compositor's
    shadow (black laid over it); None for any other colour."""
    k = sum(c * b for c, b in zip(colour, beneath)) / max(1, sum(b * b for b in beneath))
    if not 0.4 <= k <= 1.05 or max(abs(c - k * b) for c, b in zip(colour, beneath)) > 6:
        return None
    return round(k, 2)


class VirtualPointer:
    """A pointer device of wlroots' virtual-pointer protocol, spoken on the Wayland socket."""

    BUTTON_LEFT = 0x110

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.buffer = b""
        self.send(1, 1, struct.pack("<I", 2))  # wl_display.get_registry
        self.send(1, 0, struct.pack("<I", 3))  # wl_display.sync: the globals come first
        manager = None
        while True:
            sender, opcode, body = self.receive()
            if sender == 2 and opcode == 0:  # wl_registry.global
                name, length = struct.unpack("<II", body[:8])
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack("<I", body[8 + (length + 3) // 4 * 4:][:4])[0]
                if interface == "zwlr_virtual_pointer_manager_v1":
                    manager = (name, interface, min(version, 1))
            elif sender == 3:
                break
        assert manager, "the compositor offers no virtual pointers"
        name, interface, version = manager
        self.send(2, 0, struct.pack("<I", name) + self.string(interface)
                  + struct.pack("<II", version, 4))  # wl_registry.bind
        self.send(4, 0, struct.pack("<II", 0, 5))  # create_virtual_pointer, any seat
        self.time = 0

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, target, opcode, body):
        self.socket.sendall(struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body)

    def receive(self):
        size = lambda: struct.unpack_from("<I", self.buffer, 4)[0] >> 16
        while len(self.buffer) < 8 or len(self.buffer) < size():
            chunk = self.socket.recv(4096)
            assert chunk, "the compositor closed the connection"
            self.buffer += chunk
        sender, word = struct.unpack("<II", self.buffer[:8])
        size = word >> 16
        body, self.buffer = self.buffer[8:size], self.buffer[size:]
        return sender, word & 0xFFFF, body

    def tick(self):
        self.time += 20
        return self.time

    def move_to(self, x, y):
        self.send(5, 1, struct.pack("<IIIII", self.tick(), int(x), int(y), WIDTH, HEIGHT))
        self.send(5, 4, b"")  # frame

    def button(self, pressed):
        self.send(5, 2, struct.pack("<III", self.tick(), self.BUTTON_LEFT, int(pressed)))
        self.send(5, 4, b"")

    def close(self):
        self.send(5, 8, b"")
        self.socket.close()


class Desktop:
    """One headless compositor with Xwayland, inside the namespaces; as root there."""

    def __init__(self, name, scale=1):
        self.name = name
        self.scale = scale  # the output's own pixels per logical pixel
        self.processes = []
        self.runtime = "/tmp/run"
        subprocess.run(["mount", "-t", "tmpfs", "tmpfs", "/tmp"], check=True)
        os.mkdir("/tmp/.X11-unix", 0o1777)
        os.chmod("/tmp/.X11-unix", 0o1777)
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, USER, USER)
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.runtime,
            "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": ":0", "LANG": "C.UTF-8",
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        }
        self.log = open(os.path.join(self.runtime, "compositor.log"), "w")
        # The D-Bus clients run as the compositor's user, who may not read the source tree.
        self.script = os.path.join(self.runtime, os.path.basename(__file__))
        write_files(STAGED["script"], self.script)
        getattr(self, "start_" + name)()

    def spawn(self, argv, **kwargs):
        process = subprocess.Popen(as_user(argv), env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=self.log, stderr=self.log, **kwargs)
        self.processes.append(process)
        return process

    def run(self, argv, timeout=10, **kwargs):
        return subprocess.run(as_user(argv), env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout, **kwargs)

    def write(self, name, text):
        path = os.path.join(self.runtime, name)
        with open(path, "w") as f:
            f.write(text)
        os.chown(path, USER, USER)
        return path

    def wait_for_sockets(self, compositor):
        def ready():
            if compositor.poll() is not None:
                raise RuntimeError(f"{self.name} ended at start-up: " + self.log_tail())
            sockets = [n for n in os.listdir(self.runtime) if n.startswith("wayland-")
                       and not n.endswith(".lock")]
            return sockets and os.path.exists("/tmp/.X11-unix/X0") and sockets[0]
        socket = wait_for(ready, START_SECONDS)
        if not socket:
            raise RuntimeError(f"{self.name} did not start in {START_SECONDS} s: "
                               + self.log_tail())
        self.env["WAYLAND_DISPLAY"] = socket

    def log_tail(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return "".join(f.readlines()[-15:])

    # sway: wlroots' headless backend drawn in software.
    def start_sway(self):
        self.env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman")
        config = self.write("sway.cfg", (
            "output HEADLESS-1 resolution %dx%d scale %d position 0 0 bg #%02x%02x%02x "
            "solid_color\nxwayland enable\n"
            % (WIDTH * self.scale, HEIGHT * self.scale, self.scale, *BACKGROUND)))
        compositor = self.spawn(["sway", "-c", config])
        self.wait_for_sockets(compositor)
        self.env["SWAYSOCK"] = wait_for(lambda: next(
            (os.path.join(self.runtime, n) for n in os.listdir(self.runtime)
             if n.startswith("sway-ipc.")), None), START_SECONDS)

    # weston: the headless backend, its debug protocol for the screenshooter.
    def start_weston(self):
        config = self.write("weston.ini", (
            "[core]\nxwayland=true\n[shell]\npanel-position=none\n"
            "background-color=0xff%02x%02x%02x\n" % BACKGROUND))
        compositor = self.spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                                 "--xwayland", "--debug", f"--width={WIDTH}",
                                 f"--height={HEIGHT}", f"--scale={self.scale}",
                                 f"--config={config}", "--socket=wayland-1"])
        self.wait_for_sockets(compositor)

    # mutter: headless with one virtual monitor, on a session bus and PipeWire of its own.
    def start_mutter(self):
        bus = os.path.join(self.runtime, "bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + bus])
        wait_for(lambda: os.path.exists(bus), START_SECONDS)
        self.spawn(["pipewire"])
        if shutil.which("wireplumber"):
            self.spawn(["wireplumber"])
        compositor = self.spawn(["mutter", "--headless", "--wayland",
                                 f"--virtual-monitor={WIDTH}x{HEIGHT}",
                                 "--wayland-display=wayland-1"])
        self.wait_for_sockets(compositor)
        # Its Xwayland lets in only clients with the cookie it wrote.
        cookie = wait_for(lambda: next((n for n in os.listdir(self.runtime)
                                        if n.startswith(".mutter-Xwaylandauth.")), None),
                          START_SECONDS)
        if cookie:
            self.env["XAUTHORITY"] = os.path.join(self.runtime, cookie)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()

    # Reading the X side.
    def windows(self, class_name):
        """(id, x, y, width, height, depth) of each viewable top-level of that class."""
        tree = self.run(["xwininfo", "-root", "-tree"]).stdout.decode(errors="replace")
        found = []
        for line in tree.splitlines():
            if f'("{class_name}" ' not in line:
                continue
            window = int(line.split()[0], 16)
            info = self.run(["xwininfo", "-id", hex(window)]).stdout.decode(errors="replace")
            fields = dict(l.strip().split(": ", 1) for l in info.splitlines() if ": " in l)
            if fields.get("Map State") != "IsViewable":
                continue
            found.append((window, int(fields["Absolute upper-left X"]),
                          int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                          int(fields["Height"]), int(fields["Depth"])))
        return found

    def screenshot(self):
        """The output's pixels as rows of (r, g, b)."""
        return getattr(self, "screenshot_" + self.name)()

    def desktop_screenshot(self):
        """The output once its background is drawn: ours, or mutter's own."""
        def drawn():
            shot = self.screenshot()
            return (self.name == "mutter" or shot[5][5] == BACKGROUND) and shot
        shot = wait_for(drawn, START_SECONDS, step=0.2)
        assert shot, f"{self.name} drew no background"
        return shot

    def screenshot_sway(self):
        return decode_ppm(self.run(["grim", "-t", "ppm", "-"]).stdout)

    def screenshot_weston(self):
        folder = os.path.join(self.runtime, "shots")
        os.makedirs(folder, exist_ok=True)
        os.chown(folder, USER, USER)
        for name in os.listdir(folder):
            os.unlink(os.path.join(folder, name))
        self.run(["weston-screenshooter"], cwd=folder)
        shots = os.listdir(folder)
        assert shots, "weston-screenshooter saved nothing"
        with open(os.path.join(folder, shots[0]), "rb") as f:
            return decode_png(f.read())

    def screenshot_mutter(self):
        raw = os.path.join(self.runtime, "frame.raw")
        result = self.run([sys.executable, self.script, "--mutter-frame", raw],
                          timeout=30)
        assert result.returncode == 0, result.stderr.decode(errors="replace")
        with open(raw, "rb") as f:
            data = f.read()
        assert len(data) >= WIDTH * HEIGHT * 3, len(data)
        return [[tuple(data[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]) for x in range(WIDTH)]
                for y in range(HEIGHT)]

    # Pointer input the compositor itself takes.
    def drag(self, start, end):
        getattr(self, "drag_" + self.name)(start, end)

    def drag_sway(self, start, end):
        pointer = VirtualPointer(os.path.join(self.runtime, self.env["WAYLAND_DISPLAY"]))
        pointer.move_to(*start)
        time.sleep(0.3)
        pointer.button(True)
        time.sleep(0.3)
        for i in range(1, 9):
            pointer.move_to(start[0] + (end[0] - start[0]) * i / 8,
                            start[1] + (end[1] - start[1]) * i / 8)
            time.sleep(0.05)
        pointer.button(False)
        time.sleep(0.2)
        pointer.close()

    def drag_mutter(self, start, end):
        result = self.run([sys.executable, self.script, "--mutter-drag",
                           *map(str, (*start, *end))], timeout=30)
        assert result.returncode == 0, result.stderr.decode(errors="replace")


def mutter_client(mode, arguments):
    """Runs in the compositor's session as its user: a frame to a file or a drag."""
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    loop = GLib.MainLoop()

    def call(path, interface, method, parameters=None, signature=None):
        variant = GLib.Variant(signature, parameters) if signature else None
        service = ".".join(interface.split(".")[:4])  # org.gnome.Mutter.RemoteDesktop...
        return bus.call_sync(service, path, interface, method, variant, None,
                             Gio.DBusCallFlags.NONE, 10000, None).unpack()

    desktop = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                   "CreateSession")[0]
    session = "org.gnome.Mutter.RemoteDesktop.Session"
    session_id = bus.call_sync(
        "org.gnome.Mutter.RemoteDesktop", desktop, "org.freedesktop.DBus.Properties", "Get",
        GLib.Variant("(ss)", (session, "SessionId")), None, Gio.DBusCallFlags.NONE, 10000,
        None).unpack()[0]
    cast = call("/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast", "CreateSession",
                ({"remote-desktop-session-id": GLib.Variant("s", session_id)},), "(a{sv})")[0]
    stream = call(cast, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                  ("", {"cursor-mode": GLib.Variant("u", 0)}), "(sa{sv})")[0]
    node = []

    def on_signal(connection, sender, path, interface, signal, parameters, *_):
        node.append(parameters.unpack()[0])
        loop.quit()

    bus.signal_subscribe(None, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                         stream, None, Gio.DBusSignalFlags.NONE, on_signal)
    call(desktop, session, "Start")
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    if not node:
        sys.exit("mutter announced no PipeWire stream")
    if mode == "--mutter-frame":
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node[0]}",
                        "num-buffers=1", "!", "videoconvert", "!",
                        "video/x-raw,format=RGB", "!", "filesink", f"location={arguments[0]}"],
                       check=True, timeout=20, stdout=subprocess.DEVNULL)
    else:
        x0, y0, x1, y1 = map(float, arguments)
        move = lambda x, y: call(desktop, session, "NotifyPointerMotionAbsolute",
                                 (stream, x, y), "(sdd)")
        move(x0, y0)
        time.sleep(0.2)
        call(desktop, session, "NotifyPointerButton", (0x110, True), "(ib)")  # BTN_LEFT
        time.sleep(0.2)
        for i in range(1, 9):
            move(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8)
            time.sleep(0.05)
        call(desktop, session, "NotifyPointerButton", (0x110, False), "(ib)")
        time.sleep(0.2)
    call(desktop, session, "Stop")


class LauncherCase(unittest.TestCase):
    """The launcher started on the example menu, from a folder of the compositor's user."""

    desktop = None

    @classmethod
    def prepare_menu(cls):
        cls.menu = os.path.join(cls.desktop.runtime, "menu")
        write_files(STAGED["examples"], cls.menu)
        write_files(STAGED["dubrel"], os.path.join(cls.menu, "dubrel"))
        for folder, _, files in os.walk(cls.menu):
            os.chown(folder, USER, USER)
            for name in files:
                os.chown(os.path.join(folder, name), USER, USER)

    @classmethod
    def start_launcher(cls):
        """Takes what lies beneath first, then waits for the window."""
        cls.beneath = cls.desktop.desktop_screenshot()
        cls.launcher = cls.desktop.spawn([os.path.join(cls.menu, "dubrel")], cwd=cls.menu)
        cls.window = wait_for(lambda: cls.desktop.windows("dubrel"), SHOW_SECONDS)
        cls.window = cls.window[0] if cls.window else None

    @classmethod
    def tearDownClass(cls):
        cls.launcher.terminate()
        cls.launcher.wait(5)


class Launcher(LauncherCase):
    figures = {}

    @classmethod
    def setUpClass(cls):
        cls.prepare_menu()
        cls.start_launcher()
        if cls.window:
            _, x, y, width, height, _ = cls.window
            centre = (x + width // 2, y + height // 2)
            drawn = lambda shot: shade(shot[centre[1]][centre[0]],
                                       cls.beneath[centre[1]][centre[0]]) is None
            wait_for(lambda: drawn(cls.desktop.screenshot()), SHOW_SECONDS, step=0.2)
            time.sleep(0.3)  # and the frame after it, in case the first was partial
            cls.shot = cls.desktop.screenshot()
            if SHOTS:
                with open(os.path.join(SHOTS, cls.desktop.name + ".png"), "wb") as f:
                    f.write(encode_png(cls.shot))

    def setUp(self):
        self.assertIsNotNone(self.window, "no launcher window appeared: "
                             + self.desktop.log_tail())

    def note(self, key, value):
        self.figures[key] = value

    def test_window_appears_with_the_menus_size(self):
        _, x, y, width, height, depth = self.window
        self.note("window", f"{width}x{height}+{x}+{y}, depth {depth}")
        self.assertEqual((width, height), MENU_SIZE)
        self.assertEqual(depth, 32, "no 32-bit window although a compositor runs")

    def test_window_is_centred_on_screen(self):
        # Where the picture lies in the screenshot: weston's Xwayland reports X positions
        # that do not follow where its shell put a window.
        def drawn(points):
            found = [i for i, (px, py) in enumerate(points)
                     if shade(self.shot[py][px], self.beneath[py][px]) is None]
            return found[0], found[-1]
        left, right = drawn([(px, HEIGHT // 2) for px in range(WIDTH)])
        top, bottom = drawn([(WIDTH // 2, py) for py in range(HEIGHT)])
        self.note("picture on screen", f"{left}..{right} x {top}..{bottom}")
        self.assertLessEqual(abs((left + right + 1) - WIDTH), 2)
        self.assertLessEqual(abs((top + bottom + 1) - HEIGHT), 2)

    def test_cut_out_corners_show_what_lies_beneath_and_no_frame_is_drawn(self):
        _, x, y, width, height, _ = self.window
        shot = self.shot
        on_screen = lambda p: 0 <= p[0] < WIDTH and 0 <= p[1] < HEIGHT
        corners = [(x + 1, y + 1), (x + width - 2, y + 1), (x + 1, y + height - 2),
                   (x + width - 2, y + height - 2)]
        # Just outside each edge's middle, where a frame would be drawn.
        around = [(x + width // 2, y - 3), (x - 3, y + height // 2),
                  (x + width + 2, y + height // 2), (x + width // 2, y + height + 2)]
        centre = (x + width // 2, y + height // 2)
        self.assertIsNone(shade(shot[centre[1]][centre[0]], self.beneath[centre[1]][centre[0]]),
                          "the window's picture is not on screen")
        shades = lambda points: [shade(shot[p[1]][p[0]], self.beneath[p[1]][p[0]])
                                 for p in points if on_screen(p)]
        self.note("corners", shades(corners))
        self.note("around", shades(around))
        for point in filter(on_screen, corners + around):
            colour, beneath = shot[point[1]][point[0]], self.beneath[point[1]][point[0]]
            self.assertIsNotNone(shade(colour, beneath),
                                 f"{point} shows {colour}, not {beneath} that lies beneath")

    def test_drag_by_the_picture_with_the_compositors_pointer(self):
        if self.desktop.name == "weston":
            self.skipTest("headless weston has no pointer to drive")
        window, x, y, _, _, _ = self.window
        start = (x + BARE_PICTURE[0], y + BARE_PICTURE[1])
        self.desktop.drag(start, (start[0] - 120, start[1] + 80))
        moved = wait_for(lambda: [w for w in self.desktop.windows("dubrel")
                                  if w[0] == window and (w[1], w[2]) != (x, y)], 3)
        self.assertTrue(moved, "the window did not move")
        self.note("dragged to", moved[0][1:3])
        self.assertLessEqual(abs(moved[0][1] - (x - 120)), 2)
        self.assertLessEqual(abs(moved[0][2] - (y + 80)), 2)


class LauncherAtOutputScale2(LauncherCase):
    """Xft.dpi 192, as a user of a dense screen sets it, on an output the compositor draws at
    twice the X clients' pixels."""

    figures = {}

    @classmethod
    def setUpClass(cls):
        cls.prepare_menu()
        resources = cls.desktop.write("resources", "Xft.dpi: 192\n")
        cls.desktop.run(["xrdb", "-merge", resources])
        cls.start_launcher()
        time.sleep(0.5)
        cls.shot = cls.desktop.screenshot()

    def test_the_compositor_alone_enlarges_the_menu(self):
        self.assertIsNotNone(self.window, "no launcher window appeared")
        _, x, y, width, height, _ = self.window
        self.figures["window"] = f"{width}x{height}+{x}+{y}"
        self.assertEqual((width, height), MENU_SIZE, "the launcher scaled as well")
        # On the output the picture is twice as wide, within the margin its cut-outs leave.
        row = 2 * (y + height // 2)
        picture = [px for px in range(len(self.shot[row]))
                   if shade(self.shot[row][px], self.beneath[row][px]) is None]
        self.figures["picture on the output"] = f"{picture[-1] - picture[0] + 1} px wide"
        self.assertLessEqual(abs(picture[0] - 2 * x), 20)
        self.assertLessEqual(abs(picture[-1] + 1 - 2 * (x + width)), 20)


def read_files(path):
    """A file, or a folder's files by their paths in it, with modes and contents: read before
    the private /tmp hides the host's, where the source tree may lie."""
    if not os.path.isdir(path):
        with open(path, "rb") as file:
            return {"": (os.stat(path).st_mode & 0o777, file.read())}
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            files[os.path.relpath(full, path)] = read_files(full)[""]
    return files


def write_files(files, to):
    for relative, (mode, contents) in files.items():
        target = os.path.join(to, relative) if relative else to
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as file:
            file.write(contents)
        os.chmod(target, mode)


def inside(argument):
    name, _, scale = argument.partition("@")
    desktop = Desktop(name, int(scale or 1))
    try:
        case = LauncherAtOutputScale2 if desktop.scale == 2 else Launcher
        case.desktop = desktop
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        print(argument, json.dumps(case.figures, default=str))
        return 0 if result.wasSuccessful() else 1
    finally:
        desktop.stop()


def main():
    if len(sys.argv) > 1 and sys.argv[1] in ("--mutter-frame", "--mutter-drag"):
        return mutter_client(sys.argv[1], sys.argv[2:])
    if len(sys.argv) > 1 and sys.argv[1] == "--inside":
        global STAGED
        name, dubrel, examples = sys.argv[2:5]
        STAGED = {"script": read_files(__file__), "dubrel": read_files(dubrel),
                  "examples": read_files(examples)}
        try:
            return inside(name)
        except RuntimeError as error:  # the compositor would not start here
            print(f"SKIP: {error}")
            return SKIP
    argument, dubrel, examples = sys.argv[1:4]
    name = argument.partition("@")[0]
    needs = {"sway": ["sway", "grim"], "weston": ["weston", "weston-screenshooter"],
             "mutter": ["mutter", "dbus-daemon", "pipewire", "gst-launch-1.0"]}[name]
    missing = [p for p in needs + ["Xwayland", "xwininfo", "unshare", "setpriv"]
               if not shutil.which(p)]
    if missing:
        print(f"SKIP: {name} test needs {', '.join(missing)} (scripts/install-deps.sh)")
        return SKIP
    if os.geteuid() != 0:
        print(f"SKIP: the {name} test isolates the compositor in namespaces of its own, "
              "which needs root")
        return SKIP
    command = ["unshare", "--mount", "--net", "--pid", "--fork", "--kill-child", "--mount-proc",
               sys.executable, os.path.abspath(__file__), "--inside", argument,
               os.path.abspath(dubrel), os.path.abspath(examples)]
    try:
        return subprocess.run(command, timeout=OUTER_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print(f"{name}: no end after {OUTER_SECONDS} s; the namespace and all in it are gone")
        return 1


if __name__ == "__main__":
    sys.exit(main())
