"""A GTK 3 window with the launcher's title, text and entries, for what a screen reader says of a
toolkit's window beside what it says of the launcher's. An entry whose target is missing shows
an error box as the launcher does.
Usage: gtk_peer_menu.py TITLE CAPTION=TARGET...
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main():
    title, entries = sys.argv[1], [arg.split("=", 1) for arg in sys.argv[2:]]
    window = Gtk.Window(title=title)
    window.connect("destroy", Gtk.main_quit)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=8)
    box.add(Gtk.Label(label=title))
    for caption, target in entries + [["浏览", ""], ["退出", ""]]:
        button = Gtk.Button(label=caption)
        button.get_accessible().set_description(target)
        if caption == "退出":
            button.connect("clicked", lambda _: window.destroy())
        elif target and not os.path.exists(target):
            button.connect("clicked", lambda _: failed(window, title))
        box.add(button)
    window.add(box)
    window.show_all()
    Gtk.main()


def failed(window, title):
    dialog = Gtk.MessageDialog(transient_for=window, modal=True, message_type=Gtk.MessageType.ERROR,
                               buttons=Gtk.ButtonsType.OK, title=title,
                               text="ShellExecute: No such file or directory.")
    dialog.run()
    dialog.destroy()


if __name__ == "__main__":
    main()
