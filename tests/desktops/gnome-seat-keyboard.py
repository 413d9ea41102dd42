#!/usr/bin/python3
# Headless mutter gives its seat a keyboard only once a remote-desktop session
# has pressed a key: this opens one, presses and releases Shift, touches the
# file named by the first argument and keeps the session open until it is
# ended.
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

NAME = 'org.gnome.Mutter.RemoteDesktop'
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
deadline = time.monotonic() + 30
while not bus.name_has_owner(NAME):
    if time.monotonic() > deadline:
        sys.exit('mutter offers no remote desktop')
    time.sleep(0.05)
remote = bus.get_object(NAME, '/org/gnome/Mutter/RemoteDesktop')
path = remote.CreateSession(dbus_interface=NAME)
session = dbus.Interface(bus.get_object(NAME, path), NAME + '.Session')
session.Start()
shift = dbus.UInt32(0xffe1)
session.NotifyKeyboardKeysym(shift, True)
session.NotifyKeyboardKeysym(shift, False)
open(sys.argv[1], 'w').close()
GLib.MainLoop().run()
