"""What Orca says at each step for the launcher and for a GTK 3 window with the same title and
entries, side by side as a Markdown table, each on a desktop and Orca of its own.
Usage: orca_peer.py DUBREL_EXECUTABLE
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import accessibility_desktop  # noqa: E402
from accessibility_desktop import Desktop, Launcher  # noqa: E402
from orca_session import Orca  # noqa: E402

ENTRIES = [("Install", "/opt/install.sh"), ("Read me", "r.txt")]
BROKEN = [("Broken", "/no/such/program")]
MENU_KEYS = ["Tab", "Down", "Up", "End", "Home", "KP_Enter"]
BOX_KEYS = ["Home", "Return", "KP_Enter", "Return"]  # Home: the first entry in both


def session(start, keys):
    """[(step, what was said)] for the window start() opens, then each key."""
    desktop = Desktop()
    orca = None
    # A window manager gives the GTK window the keyboard, as a desktop would; the launcher
    # takes it itself without one.
    manager = subprocess.Popen(["openbox"], env=desktop.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        orca = Orca(desktop)
        orca.heard()
        window = start(desktop)
        steps = [("shown", orca.heard())]
        for key in keys:
            desktop.run("xdotool", "key", key)
            steps.append((key, orca.heard()))
        window.terminate() if hasattr(window, "terminate") else window.close()
        return steps
    finally:
        if orca:
            orca.close()
        manager.terminate()
        manager.wait()
        desktop.close()


def launcher(entries):
    return lambda desktop: Launcher(desktop, entries)


def gtk(entries):
    def start(desktop):
        return subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "gtk_peer_menu.py"), "Setup Centre"] +
            ["%s=%s" % entry for entry in entries], env=desktop.env)
    return start


def table(title, ours, theirs):
    print("\n%s\n\n| step | the launcher | GTK 3 |\n|---|---|---|" % title)
    for (step, said), (_, peer) in zip(ours, theirs):
        print("| %s | %s | %s |" % (step, " ".join(said) or "(nothing)", " ".join(peer) or "(nothing)"))


def main():
    accessibility_desktop.DUBREL = os.path.abspath(sys.argv[1])
    table("The menu", session(launcher(ENTRIES), MENU_KEYS), session(gtk(ENTRIES), MENU_KEYS))
    table("An error box over the menu", session(launcher(BROKEN), BOX_KEYS),
          session(gtk(BROKEN), BOX_KEYS))


if __name__ == "__main__":
    main()
