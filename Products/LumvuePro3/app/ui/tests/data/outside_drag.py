#!/usr/bin/python3
# A program of its own that offers files as a file manager does: the window "Outside Drag Source"
# holds a drag source of text/uri-list (the files of the arguments) and a place that takes such a
# drop. Each drag's end is written to the file of the first argument as one line: "taken" when a
# drop target took it, "refused <result>" when none did (GTK's drag result: 1 no target, 2 cancelled
# by the user, 5 refused by the target).
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

record, uris = sys.argv[1], sys.argv[2:]


def write(line):
    with open(record, "a", encoding="utf-8") as out:
        out.write(line + "\n")


window = Gtk.Window(title="Outside Drag Source")
window.set_default_size(240, 160)
column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
source = Gtk.EventBox()
source.add(Gtk.Label(label="Drag these files"))
source.set_size_request(240, 80)
place = Gtk.EventBox()
place.add(Gtk.Label(label="Drop here"))
place.set_size_request(240, 80)
column.pack_start(source, True, True, 0)
column.pack_start(place, True, True, 0)
window.add(column)

target = Gtk.TargetEntry.new("text/uri-list", 0, 0)
source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [target], Gdk.DragAction.COPY)
source.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris(uris))
failed = []


def on_failed(widget, context, result):
    failed.append(True)
    write("refused %d" % int(result))
    return True


source.connect("drag-failed", on_failed)


def on_end(widget, context):
    if failed:
        failed.clear()
    else:
        write("taken")


source.connect("drag-end", on_end)
place.drag_dest_set(Gtk.DestDefaults.ALL, [target], Gdk.DragAction.COPY)
window.connect("destroy", Gtk.main_quit)
window.connect("map-event", lambda widget, event: write("shown"))
window.show_all()
Gtk.main()
