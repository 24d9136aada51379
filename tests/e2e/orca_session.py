"""Orca, the screen reader Debian ships, on a desktop of the test's own, and what it says.
Run as a program (orca_session.py FOLDER) it keeps Orca on the environment's display and buses.

It runs from a private copy of its launcher script that names its process otherwise and skips
the look for other Orcas: Orca's single-instance check and --replace act on every process named
"orca" of the user, which must never reach another Orca. No speech factory is given, so nothing
speaks, but Orca still logs each utterance as a "SPEECH OUTPUT:" line of its debug file, which
the copy writes line by line.
"""
import os
import re
import subprocess
import sys
import time
import types

ORCA = "/usr/bin/orca"
PROCESS_NAME = "orca-under-test"
READY = "Screen reader on."
CUSTOMIZATIONS = """import orca.settings
orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
orca.settings.enableSound = False
orca.settings.enableBraille = False
"""


def private_launcher(script):
    """Orca's launcher script with its own process name, no look for other Orcas and a
    line-buffered debug file; refuses to go on when the script is not as expected."""
    changes = (
        ("setProcessName('orca')", "setProcessName(%r)" % PROCESS_NAME),
        ("def otherOrcas():\n", "def otherOrcas():\n    return []\n"),
        ("open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)"),
    )
    for old, new in changes:
        if old not in script:
            raise RuntimeError("Orca's launcher script has changed: no %r" % old)
        script = script.replace(old, new, 1)
    return script


class Orca:
    """One Orca for the desktop; heard() gives what it said since it was last asked."""

    def __init__(self, desktop):
        self.desktop = desktop
        data = os.path.join(desktop.home, "orca-data")
        os.makedirs(os.path.join(data, "orca"), exist_ok=True)
        with open(os.path.join(data, "orca", "orca-customizations.py"), "w") as out:
            out.write(CUSTOMIZATIONS)
        self.script = os.path.join(desktop.home, PROCESS_NAME)
        with open(ORCA) as original, open(self.script, "w") as copy:
            copy.write(private_launcher(original.read()))
        self.log = os.path.join(desktop.home, "orca-debug.out")
        env = dict(desktop.env, XDG_DATA_HOME=data, GTK_A11Y="none", NO_AT_BRIDGE="1")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", self.script, "--debug-file=" + self.log], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0
        if not self.wait_until(lambda said: READY in said, timeout=30):
            self.close()
            raise RuntimeError("Orca did not start")

    def speech(self):
        """Every utterance so far, in order."""
        try:
            with open(self.log, errors="replace") as lines:
                text = lines.read()
        except FileNotFoundError:
            return []
        # Each line ends in the voice and the speech settings, alone or in a list:
        # "'Install' voice=...{...}", "'Install'[{...}]" or, for a character, "'I' {...}".
        return re.findall(r"- SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{.*\}|\[\{.*\}\])?$",
                          text, re.M)

    def heard(self, quiet=1.0, timeout=10.0):
        """What it said since the last call, once it has said nothing for a while."""
        end = time.monotonic() + timeout
        count, since = len(self.speech()), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = len(self.speech())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet and count > self.read:
                break
        said = self.speech()[self.read:]
        self.read += len(said)
        return said

    def wait_until(self, test, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return False
            if test(self.speech()):
                return True
            time.sleep(0.1)
        return False

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


if __name__ == "__main__":
    # For benchmarks: Orca on the display and buses of the environment, its files in the given
    # folder, until stopped.
    orca = Orca(types.SimpleNamespace(home=sys.argv[1], env=dict(os.environ)))
    try:
        orca.process.wait()
    finally:
        orca.close()
