"""The real launcher read through the desktop's accessibility library, as a screen reader reads it.

Each class has an X server, a session bus and an accessibility bus of its own (the desktop's
launcher and registry); the launchers run one after another in scratch folders, and a recording
handler stands in for the desktop's default applications.
Usage: accessibility_e2e.py DUBREL_EXECUTABLE
"""
import os
import sys
import time
import unittest

import accessibility_desktop
from accessibility_desktop import HEIGHT, WIDTH, AccessibilityBus, Desktop, Launcher, wait_for

accessibility_desktop.DUBREL = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None

class AccessibleLauncher(unittest.TestCase):
    """Read, focus and activate through the accessibility bus."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        # Class clean-ups run even when the rest of this set-up fails.
        cls.addClassCleanup(cls.desktop.close)
        os.environ.update(cls.desktop.env)
        # The library finds its bus when first used: only after the environment is ours.
        global pyatspi
        import pyatspi
        cls.bus = AccessibilityBus(cls.desktop.root_property("AT_SPI_BUS").strip('"'))

    def start(self, entries, **options):
        launcher = Launcher(self.desktop, entries, **options)
        self.addCleanup(launcher.close)
        self.app = wait_for(lambda: self.application(launcher.process.pid))
        self.assertIsNotNone(self.app, "the launcher never reached the accessibility bus")
        return launcher

    def application(self, pid):
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app and app.get_process_id() == pid and app.childCount and \
                        app[0].getState().contains(pyatspi.STATE_SHOWING):
                    return app
            except Exception:  # an application that went away meanwhile
                pass
        return None

    def frame(self):
        frames = [child for child in self.app if child.getRole() == pyatspi.ROLE_FRAME]
        self.assertEqual(len(frames), 1)
        return frames[0]

    def extents(self, accessible):
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    def keys(self, *keys):
        self.desktop.run("xdotool", "key", "--delay", "30", *keys)

    def focused_names(self):
        return [child.name for child in self.frame()
                if child.getState().contains(pyatspi.STATE_FOCUSED)]

    def test_tree_names_roles_states_and_extents_follow_the_menu_and_the_scale(self):
        entries = [("&Install", "/opt/install.sh"), ("Tools && Extras", "tools.sh"), ("Read me", "r.txt")]
        for dpi, scale in ((96, 1), (192, 2)):
            with self.subTest(dpi=dpi):
                self.desktop.set_dpi(dpi)
                launcher = self.start(entries)
                self.assertEqual(self.app.name, "Setup Centre")
                frame = self.frame()
                self.assertEqual(frame.name, "Setup Centre")
                window = launcher.geometry()
                self.assertEqual(self.extents(frame), window)
                self.assertEqual((window[2], window[3]), (WIDTH * scale, HEIGHT * scale))
                children = [(c.getRole(), c.name, c.description) for c in frame]
                B = pyatspi.ROLE_PUSH_BUTTON
                self.assertEqual(children, [
                    (pyatspi.ROLE_LABEL, "Setup Centre", ""),
                    (B, "Install", "/opt/install.sh"), (B, "Tools & Extras", "tools.sh"),
                    (B, "Read me", "r.txt"), (B, "浏览", ""), (B, "退出", "")])
                places = [(10, 5)] + [(20, 50 + 50 * n) for n in range(3)] + [(250, 250), (330, 250)]
                for child, (left, top) in zip(frame, places):
                    x, y, width, height = self.extents(child)
                    self.assertEqual((x, y), (window[0] + left * scale, window[1] + top * scale))
                    self.assertTrue(0 < width < WIDTH * scale and 0 < height < 40 * scale)
                    states = child.getState()
                    for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_VISIBLE,
                                  pyatspi.STATE_SHOWING):
                        self.assertTrue(states.contains(state), child.name)
                    self.assertEqual(states.contains(pyatspi.STATE_FOCUSABLE),
                                     child.getRole() == B, child.name)
                self.assertEqual(self.focused_names(), [])
                launcher.close()
        self.desktop.set_dpi(96)

    def test_tab_moves_the_focused_state_and_sends_focus_events(self):
        self.start([("First", "a.txt"), ("Second", "b.txt")])
        events = []

        def heard(event):
            if event.detail1 == 1:
                events.append(event.source.name)

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard,
                        "object:state-changed:focused")
        seen = []

        for key in ("Tab", "Tab", "shift+Tab", "End"):
            before = seen[-1] if seen else None
            self.keys(key)
            now = wait_for(lambda: [name for name in self.focused_names() if name != before],
                           timeout=3)
            seen.append(now[0] if len(now) == 1 else now)
        wait_for(lambda: len(events) >= len(seen), timeout=3)
        self.assertEqual(seen, ["First", "Second", "First", "退出"])
        self.assertEqual(events, seen)
        # A tool may move the focus too, to an entry but not to the title.
        frame = self.frame()
        self.assertFalse(frame[0].queryComponent().grabFocus())
        self.assertTrue(frame[2].queryComponent().grabFocus())
        self.assertEqual(wait_for(lambda: self.focused_names() == ["Second"] and events[-1]),
                         "Second")

    def test_click_action_opens_the_target_and_exit_ends_the_launcher(self):
        document = os.path.join(self.desktop.home, "notes.txt")
        with open(document, "w") as out:
            out.write("notes\n")
        launcher = self.start([("Notes", document)])
        notes = self.frame()[1]
        action = notes.queryAction()
        self.assertEqual((action.nActions, action.getName(0)), (1, "click"))
        self.assertTrue(action.doAction(0))
        self.assertEqual(wait_for(launcher.opened), [document])
        self.assertTrue(launcher.process.poll() is None)
        self.assertTrue(self.frame()[-1].queryAction().doAction(0))
        self.assertEqual(launcher.process.wait(5), 0)

    def test_the_error_box_is_an_alert_with_its_text_and_ok(self):
        missing = os.path.join(self.desktop.home, "no such program")
        launcher = self.start([("Broken", missing)])
        activated = []
        listener = lambda event: activated.append(event.source.getRole())
        pyatspi.Registry.registerEventListener(listener, "window:activate")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, listener, "window:activate")
        self.keys("Tab")
        self.assertEqual(wait_for(self.focused_names, timeout=3), ["Broken"])
        self.assertTrue(self.frame()[1].queryAction().doAction(0))
        alert = wait_for(lambda: [c for c in self.app if c.getRole() == pyatspi.ROLE_ALERT])
        self.assertTrue(alert, "no alert appeared")
        alert = alert[0]
        self.assertEqual(alert.name, "Setup Centre")
        (text, ok) = list(alert)
        self.assertEqual(text.getRole(), pyatspi.ROLE_LABEL)
        self.assertTrue(text.name.startswith("ShellExecute: "), text.name)
        # The text is read once: as the label's, not again as the alert's description.
        self.assertEqual(alert.description, "")
        self.assertEqual((ok.getRole(), ok.name), (pyatspi.ROLE_PUSH_BUTTON, "OK"))
        # One object has the focus: the box's OK, not the entry beneath it too.
        self.assertTrue(wait_for(lambda: ok.getState().contains(pyatspi.STATE_FOCUSED)))
        self.assertEqual(self.focused_names(), [])
        box = self.extents(alert)
        x, y, width, height = self.extents(ok)
        self.assertTrue(box[0] <= x and x + width <= box[0] + box[2] and
                        box[1] <= y and y + height <= box[1] + box[3])
        # The launcher's window takes no input while the box is up, from a tool neither.
        self.assertFalse(self.frame()[1].queryAction().doAction(0))
        self.assertTrue(ok.queryAction().doAction(0))
        self.assertTrue(wait_for(lambda: not [c for c in self.app
                                              if c.getRole() == pyatspi.ROLE_ALERT]))
        self.assertTrue(launcher.process.poll() is None)
        self.assertEqual(self.frame().childCount, 4)
        self.assertEqual(wait_for(self.focused_names, timeout=3), ["Broken"])
        # A screen reader follows the focus in the active window: the box, then the window.
        self.assertEqual(wait_for(lambda: len(activated) >= 2 and activated, timeout=3),
                         [pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME])

    def test_texts_are_read_in_characters_words_and_lines(self):
        launcher = self.start([("L&és Cafés && Crème", "menu.txt")])
        bus = self.bus
        name = bus.name_of(launcher.process.pid)
        (frame,) = bus.children(name, bus.ROOT)
        title, entry, browse, _ = bus.children(name, frame)
        menu = "Lés Cafés & Crème"  # 17 characters, 20 bytes
        text = lambda path, *call: bus.ask(name, path, bus.TEXT, *call)
        self.assertEqual(bus.property(name, entry, bus.TEXT, "CharacterCount"), 17)
        self.assertEqual(bus.property(name, browse, bus.TEXT, "CharacterCount"), 2)
        self.assertEqual(bus.property(name, entry, bus.TEXT, "CaretOffset"), -1)
        for path, start, end, expected in ((entry, 0, -1, menu), (entry, 4, 9, "Cafés"),
                                           (browse, 1, -1, "览"),
                                           (title, 0, -1, "Setup Centre")):
            self.assertEqual(text(path, "GetText", "ii", start, end), (expected,))
        self.assertEqual(text(entry, "GetCharacterAtOffset", "i", 7), (0xE9,))
        # Words run to the next word's start; an offset between words finds the word before.
        CHAR, WORD, LINE = 0, 1, 3  # granularities
        WORD_END = 2  # a boundary kind of the older calls
        for method, offset, unit, expected in (
                ("GetStringAtOffset", 7, CHAR, ("é", 7, 8)),
                ("GetStringAtOffset", 5, WORD, ("Cafés & ", 4, 12)),
                ("GetStringAtOffset", 10, WORD, ("Cafés & ", 4, 12)),
                ("GetStringAtOffset", 17, WORD, ("Crème", 12, 17)),
                ("GetStringAtOffset", 3, LINE, (menu, 0, 17)),
                ("GetTextAtOffset", 5, WORD_END, (" Cafés", 3, 9)),
                ("GetTextAfterOffset", 5, WORD, ("Crème", 12, 17))):
            with self.subTest(method=method, offset=offset, unit=unit):
                self.assertEqual(text(entry, method, "iu", offset, unit), expected)
        # Each character has its own box, left to right inside the label's, as laid out.
        for coords in (0, 1):
            x, y, width, height = bus.ask(name, entry, "org.a11y.atspi.Component", "GetExtents",
                                          "u", coords)[0]
            boxes = [text(entry, "GetCharacterExtents", "iu", i, coords) for i in range(17)]
            self.assertEqual(boxes[0][0], x)
            for before, after in zip(boxes, boxes[1:]):  # one line, side by side
                self.assertTrue(before[0] < after[0] <= before[0] + before[2], boxes)
            for left, top, w, h in boxes:
                self.assertTrue(w > 0 and top == y and h == height, boxes)
            self.assertEqual(text(entry, "GetRangeExtents", "iiu", 4, 9, coords),
                             (boxes[4][0], y, boxes[8][0] + boxes[8][2] - boxes[4][0], height))
            self.assertLessEqual(boxes[16][0] + boxes[16][2], x + width)
        left, top, w, h = text(entry, "GetCharacterExtents", "iu", 5, 0)
        self.assertEqual(text(entry, "GetOffsetAtPoint", "iiu", left + w // 2, top + h // 2, 0), (5,))
        self.assertEqual(text(entry, "GetNSelections"), (0,))
        self.assertEqual(text(entry, "GetDefaultAttributes"), ({},))
        self.assertIn(bus.TEXT, bus.ask(name, entry, bus.ACCESSIBLE, "GetInterfaces")[0])
        self.assertNotIn(bus.TEXT, bus.ask(name, frame, bus.ACCESSIBLE, "GetInterfaces")[0])
        # And as the desktop's library reads it.
        self.assertEqual(self.frame()[1].queryText().getText(0, -1), menu)

    def test_the_cache_holds_the_tree_in_one_call_and_follows_the_error_box(self):
        launcher = self.start([("Broken", os.path.join(self.desktop.home, "no such program"))])
        bus = self.bus
        name = bus.name_of(launcher.process.pid)
        reply = bus.call(name, bus.CACHE_PATH, bus.CACHE, "GetItems")
        self.assertEqual(reply.get_type_string(), "(a((so)(so)(so)iiassusau))")
        rows = reply.unpack()[0]
        self.assertEqual([row[6] for row in rows],
                         ["Setup Centre"] * 3 + ["Broken", "浏览", "退出"])
        # Each row says what the object says when asked on its own.
        for (owner, path), app, parent, index, count, interfaces, label, role, description, \
                states in rows:
            with self.subTest(path=path):
                ask = lambda method: bus.ask(name, path, bus.ACCESSIBLE, method)[0]
                prop = lambda key: bus.property(name, path, bus.ACCESSIBLE, key)
                self.assertEqual((owner, app), (name, (name, bus.ROOT)))
                self.assertEqual((parent, index, count), (prop("Parent"), ask("GetIndexInParent"),
                                                          prop("ChildCount")))
                self.assertEqual((interfaces, label, role, description, states),
                                 (ask("GetInterfaces"), prop("Name"), ask("GetRole"),
                                  prop("Description"), ask("GetState")))
        # The error box comes and goes: its objects are announced, then withdrawn.
        heard = []

        def cached(signal, arguments):
            if signal == "AddAccessible":
                (_, path), _, _, _, _, _, _, role, _, _ = arguments[0]
                heard.append((signal, path, role))
            else:
                heard.append((signal, arguments[0][1], None))

        self.addCleanup(bus.listen(name, cached))
        shown = []
        showing = lambda event: event.detail1 and shown.append(event.source.getRole())
        pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, showing,
                        "object:state-changed:showing")
        self.assertTrue(self.frame()[1].queryAction().doAction(0))
        wait_for(lambda: len(heard) >= 3, timeout=5)
        added = list(heard)
        self.assertEqual([(signal, role) for signal, _, role in added],
                         [("AddAccessible", role) for role in (
                             pyatspi.ROLE_ALERT, pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON)])
        # Announced before it was mapped, the box tells when it is on screen.
        self.assertEqual(wait_for(lambda: len(shown) >= 3 and shown, timeout=3),
                         [pyatspi.ROLE_ALERT, pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON])
        alert = [c for c in self.app if c.getRole() == pyatspi.ROLE_ALERT][0]
        self.assertTrue(alert[1].queryAction().doAction(0))
        wait_for(lambda: len(heard) >= 6, timeout=5)
        self.assertEqual(sorted(path for signal, path, _ in heard[3:]
                                if signal == "RemoveAccessible"),
                         sorted(path for _, path, _ in added))


class WithoutAccessibilityBus(unittest.TestCase):
    """A session bus with nobody serving accessibility: the launcher must start nothing."""

    def test_nothing_is_started(self):
        desktop = Desktop(accessibility=False)
        self.addCleanup(desktop.close)
        self.assertNotIn("org.a11y.Bus", desktop.session_names())
        launcher = Launcher(desktop, [("Notes", "notes.txt")])
        self.addCleanup(launcher.close)
        launcher.geometry()  # shown
        time.sleep(0.5)
        self.assertTrue(launcher.process.poll() is None)
        self.assertNotIn("org.a11y.Bus", desktop.session_names())
        self.assertFalse(desktop.root_property("AT_SPI_BUS"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
