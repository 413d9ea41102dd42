#!/usr/bin/python3
# A desktop-portal backend for tests: the implementation side of
# GlobalShortcuts that xdg-desktop-portal forwards to. It records what it was
# asked (one line per call, in the file given as the first argument) and lets
# the test press and release a shortcut through test.scrivo.PortalBackend.
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = 'org.freedesktop.impl.portal.desktop.scrivotest'
PATH = '/org/freedesktop/portal/desktop'
SHORTCUTS = 'org.freedesktop.impl.portal.GlobalShortcuts'


class Backend(dbus.service.Object):
    def __init__(self, bus, log_path):
        super().__init__(bus, PATH)
        self.log_path = log_path
        self.sessions = []

    def log(self, *words):
        with open(self.log_path, 'a') as log:
            log.write(' '.join(str(w) for w in words) + '\n')

    @dbus.service.method(SHORTCUTS, in_signature='oosa{sv}', out_signature='ua{sv}')
    def CreateSession(self, handle, session_handle, app_id, options):
        self.sessions.append(session_handle)
        self.log('CreateSession', app_id)
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(SHORTCUTS, in_signature='ooa(sa{sv})sa{sv}', out_signature='ua{sv}')
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        self.log('BindShortcuts', ','.join(str(s[0]) for s in shortcuts),
                 ','.join(str(s[1].get('preferred_trigger', '')) for s in shortcuts))
        bound = dbus.Array([dbus.Struct((s[0], dbus.Dictionary({'description': s[1].get('description', ''),
                                                                 'trigger_description': 'Right Alt'}, signature='sv')))
                            for s in shortcuts], signature='(sa{sv})')
        return dbus.UInt32(0), dbus.Dictionary({'shortcuts': bound}, signature='sv')

    @dbus.service.method(SHORTCUTS, in_signature='oo', out_signature='ua{sv}')
    def ListShortcuts(self, handle, session_handle):
        return dbus.UInt32(0), dbus.Dictionary({'shortcuts': dbus.Array([], signature='(sa{sv})')}, signature='sv')

    @dbus.service.signal(SHORTCUTS, signature='osta{sv}')
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature='osta{sv}')
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, prop):
        return dbus.UInt32(1)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary({'version': dbus.UInt32(1)}, signature='sv')

    @dbus.service.method('test.scrivo.PortalBackend', in_signature='s', out_signature='')
    def Press(self, shortcut_id):
        self.log('Press', shortcut_id)
        self.Activated(self.sessions[-1], shortcut_id, dbus.UInt64(int(time.time() * 1000)), dbus.Dictionary({}, signature='sv'))

    @dbus.service.method('test.scrivo.PortalBackend', in_signature='s', out_signature='')
    def Release(self, shortcut_id):
        self.log('Release', shortcut_id)
        self.Deactivated(self.sessions[-1], shortcut_id, dbus.UInt64(int(time.time() * 1000)), dbus.Dictionary({}, signature='sv'))


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    backend = Backend(bus, sys.argv[1])
    name = dbus.service.BusName(NAME, bus)
    backend.log('ready')
    GLib.MainLoop().run()


main()
