"""A desktop portal that answers every Screenshot request with the picture named on its command
line, as the portal's documentation describes the exchange: the call returns the request's
object path, and the answer comes as that object's Response signal. Given "--cancel" instead of
a picture, it answers as when the user cancels the pick (response 1, no results). Each request's
"interactive" option is printed as a line."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PICTURE = sys.argv[1]


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Screenshot(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus
        self.requests = []

    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Screenshot(self, parent, options, sender):
        # What the test checks: whether the user is to pick in the portal's own dialog.
        print("interactive %d" % (1 if options.get("interactive", False) else 0), flush=True)
        token = str(options.get("handle_token", "t"))
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path)
        self.requests.append(request)
        if PICTURE == "--cancel":
            answer = (dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        else:
            answer = (dbus.UInt32(0), {"uri": dbus.String("file://" + PICTURE, variant_level=1)})
        GLib.idle_add(lambda: request.Response(*answer) and False)
        return dbus.ObjectPath(path)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
portal = Screenshot(bus)
print("ready", flush=True)
GLib.MainLoop().run()
