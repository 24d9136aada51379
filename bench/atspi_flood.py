"""The launcher's memory after tools flood it with calls and leave: 30 tools each send 3 000
calls at once without waiting for replies, then exit; the launcher's resident size is read
before, at its peak in the 10 s after, and at the end, over ROUNDS floods (1 unless given).
Usage: atspi_flood.py DUBREL_EXECUTABLE [METHOD: GetItems (the cache's) or an Accessible one]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import accessibility_desktop  # noqa: E402
from accessibility_desktop import AccessibilityBus, Desktop, Launcher, wait_for  # noqa: E402

TOOLS, CALLS = 30, 3000
TOOL = r'''
import sys
from gi.repository import Gio
address, name, method = sys.argv[1:4]
flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
         Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
if method == "GetItems":
    path, interface = "/org/a11y/atspi/cache", "org.a11y.atspi.Cache"
else:
    path, interface = "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible"
for _ in range(%d):
    call = Gio.DBusMessage.new_method_call(name, path, interface, method)
    bus.send_message(call, Gio.DBusSendMessageFlags.NONE)
bus.flush_sync(None)
''' % CALLS


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) // 1024


def main():
    accessibility_desktop.DUBREL = os.path.abspath(sys.argv[1])
    method = sys.argv[2] if len(sys.argv) > 2 else "GetItems"
    desktop = Desktop()
    try:
        launcher = Launcher(desktop, [("Install", "a.txt"), ("Read me", "r.txt")])
        launcher.geometry()
        address = desktop.root_property("AT_SPI_BUS").strip('"')
        name = wait_for(lambda: AccessibilityBus(address).name_of(launcher.process.pid))
        time.sleep(1)
        pid = launcher.process.pid
        print("%s: %d MB before" % (method, resident_mb(pid)))
        for round in range(int(os.environ.get("ROUNDS", "1"))):
            tools = [subprocess.Popen(["/usr/bin/python3", "-c", TOOL, address, name, method])
                     for _ in range(TOOLS)]
            for tool in tools:
                tool.wait()
            peak = resident_mb(pid)
            for _ in range(20):
                time.sleep(0.5)
                peak = max(peak, resident_mb(pid))
            print("flood %d: peak %d MB, then %d MB" % (round + 1, peak, resident_mb(pid)))
        launcher.close()
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
