# A file manager on the session bus for the tests: it writes each call and its URIs to a file.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
log = sys.argv[1]


class FileManager(dbus.service.Object):
    def record(self, method, uris):
        with open(log, "a") as out:
            out.write(method + "\n" + "\n".join(uris) + "\n")

    @dbus.service.method("org.freedesktop.FileManager1", in_signature="ass")
    def ShowItems(self, uris, startup_id):
        self.record("ShowItems", uris)

    @dbus.service.method("org.freedesktop.FileManager1", in_signature="ass")
    def ShowItemProperties(self, uris, startup_id):
        self.record("ShowItemProperties", uris)


bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.FileManager1", bus)
FileManager(bus, "/org/freedesktop/FileManager1")
open(log + ".ready", "w").close()
GLib.MainLoop().run()
