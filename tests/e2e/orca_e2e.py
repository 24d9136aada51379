"""The launcher with the screen reader blind users have: what Orca says at each step.

Orca (Debian's package) runs on an X server and buses of the test's own, with no speech server;
keys are pressed with XTest. Usage: orca_e2e.py DUBREL_EXECUTABLE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import accessibility_desktop
from accessibility_desktop import Desktop, Launcher, wait_for
from orca_session import Orca

accessibility_desktop.DUBREL = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


class ExampleMenu:
    """The menu that ships with the program, in a scratch folder, its installers replaced by
    scripts that only note that they ran."""

    def __init__(self, desktop):
        self.folder = tempfile.mkdtemp(prefix="example-", dir=desktop.home)
        shutil.copytree(EXAMPLES, self.folder, dirs_exist_ok=True)
        shutil.copy(accessibility_desktop.DUBREL, self.folder)
        self.log = os.path.join(self.folder, "ran.log")
        for script in ("install.sh", "runtime.sh"):
            with open(os.path.join(self.folder, "setup", script), "w") as out:
                out.write("#!/bin/sh\necho %s >> '%s'\n" % (script, self.log))
        self.process = subprocess.Popen([os.path.join(self.folder, "dubrel")], cwd=self.folder,
                                        env=desktop.env)

    def ran(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as lines:
            return lines.read().split()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()


class ReadByOrca(unittest.TestCase):

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.orca = Orca(self.desktop)
        self.addCleanup(self.orca.close)
        self.orca.heard()  # its greeting

    def key(self, name):
        self.desktop.run("xdotool", "key", name)
        return self.orca.heard()

    def test_the_example_menu_is_named_and_read_entry_by_entry(self):
        menu = ExampleMenu(self.desktop)
        self.addCleanup(menu.close)
        self.assertEqual(self.orca.heard(), ["软件安装中心 frame."])
        install = ["安装主程序 push button.", "setup/install.sh."]
        # Key echo says Tab and Return first, as in a toolkit's window (Orca's default echo
        # leaves out the arrows, Home and End).
        for key, said in (("Tab", ["tab "] + install),
                          ("Down", ["安装运行库 push button.", "setup/runtime.sh."]),
                          ("Up", install),
                          ("End", ["退出 push button."]),
                          ("Home", install)):
            with self.subTest(key=key):
                self.assertEqual(self.key(key), said)
        # Where Am I: the reader keeps the keypad's Enter, and nothing starts.
        self.assertEqual(self.key("KP_Enter"), ["安装主程序 push button setup/install.sh."])
        time.sleep(0.5)
        self.assertEqual(menu.ran(), [])
        # Keys the reader leaves alone still reach the menu.
        self.desktop.run("xdotool", "key", "Return")
        self.assertEqual(wait_for(menu.ran, timeout=5), ["install.sh"])

    def test_flat_review_reads_the_window_by_lines_words_and_characters(self):
        launcher = Launcher(self.desktop, [("&Install", "/opt/install.sh")])
        self.addCleanup(launcher.close)
        self.assertEqual(self.orca.heard(), ["Setup Centre frame."])
        self.assertEqual(self.key("Tab"), ["tab ", "Install push button.", "/opt/install.sh."])
        # The keypad's review keys, Num Lock off: the reader keeps them all.
        for key, said in (("KP_Up", ["Install"]),  # the current line
                          ("KP_Down", ["I"]),  # its first character
                          ("KP_Next", ["n"]),  # the next one
                          ("KP_Page_Up", ["浏览 退出"])):  # the next line: Browse and Exit
            with self.subTest(key=key):
                self.assertEqual(self.key(key), said)
        # Where Am I reads the entry with its mnemonic.
        self.assertEqual(self.key("KP_Enter"), ["Install push button.", "Alt+I",
                                                "/opt/install.sh."])
        self.assertIsNone(launcher.process.poll())
        self.assertEqual(launcher.opened(), [])

    def test_a_failing_step_box_is_read_once_then_the_menu(self):
        launcher = Launcher(self.desktop, [("Install", "install.sh")], picture="/no/such.bmp")
        self.addCleanup(launcher.close)
        text = 'Cannot open file "/no/such.bmp". No such file or directory.'
        self.assertEqual(self.orca.heard(), ["alert 安装引导.", text, "OK push button."])
        # The set-up stopped before the title: the window has the application's own.
        self.assertEqual(self.key("Return"), ["return ", "安装引导 frame."])

    def test_a_box_over_the_menu_and_the_menu_again_after_it(self):
        launcher = Launcher(self.desktop, [("Broken", "/no/such/program")])
        self.addCleanup(launcher.close)
        self.assertEqual(self.orca.heard(), ["Setup Centre frame."])
        self.assertEqual(self.key("Tab"), ["tab ", "Broken push button.", "/no/such/program."])
        self.assertEqual(self.key("Return"), ["return ", "alert Setup Centre.",
                                              "ShellExecute: No such file or directory.",
                                              "OK push button."])
        # Where Am I inside the box reads its button and leaves the box up.
        self.assertEqual(self.key("KP_Enter"), ["OK push button."])
        self.assertEqual(self.key("Return"), ["return ", "Setup Centre frame.",
                                              "Broken push button.", "/no/such/program."])
        self.assertIsNone(launcher.process.poll())


if __name__ == "__main__":
    if not os.path.exists("/usr/bin/orca"):
        print("Orca is not installed (scripts/install-deps.sh installs it)")
        sys.exit(1)
    unittest.main(verbosity=2)
