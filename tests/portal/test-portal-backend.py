#!/usr/bin/python3
# A desktop-portal backend for tests: the implementation side of
# GlobalShortcuts and RemoteDesktop that xdg-desktop-portal forwards to. It
# records what it was asked (one line per call, in the file given as the first
# argument) and lets the test press and release a shortcut, or make the user
# decline, through test.scrivo.PortalBackend.
#
# With --frontend-v2 it stands in for the frontend itself instead, offering
# version 2 of org.freedesktop.portal.RemoteDesktop (consent kept with restore
# tokens), which the frontend in Debian 12 does not have yet.
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = 'org.freedesktop.impl.portal.desktop.scrivotest'
REMOTE_NAME = 'org.freedesktop.impl.portal.desktop.scrivotestremote'
PATH = '/org/freedesktop/portal/desktop'
SHORTCUTS = 'org.freedesktop.impl.portal.GlobalShortcuts'
REMOTE = 'org.freedesktop.impl.portal.RemoteDesktop'
FRONTEND_REMOTE = 'org.freedesktop.portal.RemoteDesktop'
TEST = 'test.scrivo.PortalBackend'


def options_text(options):
    return ' '.join('%s=%s' % (k, options[k]) for k in sorted(options) if k not in ('handle_token', 'session_handle_token'))


class Backend(dbus.service.Object):
    def __init__(self, bus, log_path):
        super().__init__(bus, PATH)
        self.log_path = log_path
        self.sessions = []
        self.impl_sessions = []
        self.remote = None
        self.bind_lists_shortcuts = True

    def log(self, *words):
        with open(self.log_path, 'a') as log:
            log.write(' '.join(str(w) for w in words) + '\n')

    @dbus.service.method(SHORTCUTS, in_signature='oosa{sv}', out_signature='ua{sv}')
    def CreateSession(self, handle, session_handle, app_id, options):
        self.sessions.append(session_handle)
        self.impl_sessions.append(ImplSession(self.connection, session_handle))
        self.log('CreateSession', app_id)
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(SHORTCUTS, in_signature='ooa(sa{sv})sa{sv}', out_signature='ua{sv}')
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        self.log('BindShortcuts', ','.join(str(s[0]) for s in shortcuts),
                 ','.join(str(s[1].get('preferred_trigger', '')) for s in shortcuts))
        bound = dbus.Array([dbus.Struct((s[0], dbus.Dictionary({'description': s[1].get('description', ''),
                                                                 'trigger_description': 'Super+D' if s[0] == 'push-to-talk' else ''}, signature='sv')))
                            for s in shortcuts if self.bind_lists_shortcuts], signature='(sa{sv})')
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

    def properties(self, interface):
        return {'version': dbus.UInt32(1)}

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, prop):
        return self.properties(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties(interface), signature='sv')

    @dbus.service.method(TEST, in_signature='u', out_signature='')
    def SetStartAnswer(self, answer):
        self.remote.start_answer = int(answer)

    # 0: the answer lists the shortcuts bound; 1: "bound" with none listed,
    # as Plasma 5.27's backend answers.
    @dbus.service.method(TEST, in_signature='u', out_signature='')
    def SetBindAnswer(self, answer):
        self.bind_lists_shortcuts = int(answer) == 0

    @dbus.service.method(TEST, in_signature='u', out_signature='')
    def CloseShortcutSession(self, unused):
        self.log('Closed')
        self.impl_sessions[-1].Closed()

    @dbus.service.method(TEST, in_signature='u', out_signature='')
    def CloseRemoteSession(self, unused):
        self.remote.close_session()

    @dbus.service.method(TEST, in_signature='s', out_signature='')
    def Press(self, shortcut_id):
        self.log('Press', shortcut_id)
        self.Activated(self.sessions[-1], shortcut_id, dbus.UInt64(int(time.time() * 1000)), dbus.Dictionary({}, signature='sv'))

    @dbus.service.method(TEST, in_signature='s', out_signature='')
    def Release(self, shortcut_id):
        self.log('Release', shortcut_id)
        self.Deactivated(self.sessions[-1], shortcut_id, dbus.UInt64(int(time.time() * 1000)), dbus.Dictionary({}, signature='sv'))


class RemoteBackend(dbus.service.Object):
    """RemoteDesktop's implementation side, on a connection of its own: it
    shares the object path with the shortcuts and has methods of the same
    names."""

    def __init__(self, bus, log_path):
        super().__init__(bus, PATH)
        self.log_path = log_path
        self.start_answer = 0
        self.sessions = []

    log = Backend.log

    @dbus.service.method(REMOTE, in_signature='oosa{sv}', out_signature='ua{sv}')
    def CreateSession(self, handle, session_handle, app_id, options):
        self.log('RemoteDesktop.CreateSession')
        self.sessions.append(ImplSession(self.connection, session_handle))
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    def close_session(self):
        self.log('RemoteDesktop.Closed')
        self.sessions[-1].Closed()

    @dbus.service.method(REMOTE, in_signature='oosa{sv}', out_signature='ua{sv}')
    def SelectDevices(self, handle, session_handle, app_id, options):
        self.log('RemoteDesktop.SelectDevices', options_text(options))
        return dbus.UInt32(0), dbus.Dictionary({}, signature='sv')

    @dbus.service.method(REMOTE, in_signature='oossa{sv}', out_signature='ua{sv}')
    def Start(self, handle, session_handle, app_id, parent_window, options):
        self.log('RemoteDesktop.Start', 'answer=%d' % self.start_answer)
        return dbus.UInt32(self.start_answer), dbus.Dictionary({'devices': dbus.UInt32(1)}, signature='sv')

    @dbus.service.method(REMOTE, in_signature='oa{sv}iu', out_signature='')
    def NotifyKeyboardKeysym(self, session_handle, options, keysym, state):
        self.log('Keysym', int(keysym), int(state))

    @dbus.service.method(REMOTE, in_signature='oa{sv}iu', out_signature='')
    def NotifyKeyboardKeycode(self, session_handle, options, keycode, state):
        self.log('Keycode', int(keycode), int(state))

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary({'version': dbus.UInt32(1), 'AvailableDeviceTypes': dbus.UInt32(1)}, signature='sv')


class ImplSession(dbus.service.Object):
    """A session as the backend keeps it: the desktop may close it."""

    @dbus.service.method('org.freedesktop.impl.portal.Session', in_signature='', out_signature='')
    def Close(self):
        pass

    @dbus.service.signal('org.freedesktop.impl.portal.Session', signature='')
    def Closed(self):
        pass


class Request(dbus.service.Object):
    @dbus.service.signal('org.freedesktop.portal.Request', signature='ua{sv}')
    def Response(self, response, results):
        pass


class FrontendV2(dbus.service.Object):
    """The frontend's side of RemoteDesktop, version 2: requests answer through
    Response signals, and Start hands out a fresh restore token each time."""

    def __init__(self, bus, log_path):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log_path = log_path
        self.tokens = 0
        self.requests = []

    log = Backend.log

    def answer(self, sender, options, results):
        path = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender[1:].replace('.', '_'), options['handle_token'])
        request = Request(self.bus, path)
        self.requests.append(request)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature='sv')) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method(FRONTEND_REMOTE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
    def CreateSession(self, options, sender=None):
        self.log('RemoteDesktop.CreateSession')
        session = '/org/freedesktop/portal/desktop/session/test/%s' % options['session_handle_token']
        return self.answer(sender, options, {'session_handle': session})

    @dbus.service.method(FRONTEND_REMOTE, in_signature='oa{sv}', out_signature='o', sender_keyword='sender')
    def SelectDevices(self, session, options, sender=None):
        self.log('RemoteDesktop.SelectDevices', options_text(options))
        return self.answer(sender, options, {})

    @dbus.service.method(FRONTEND_REMOTE, in_signature='osa{sv}', out_signature='o', sender_keyword='sender')
    def Start(self, session, parent_window, options, sender=None):
        self.tokens += 1
        self.log('RemoteDesktop.Start')
        return self.answer(sender, options, {'devices': dbus.UInt32(1), 'restore_token': 'token-%d' % self.tokens})

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        return dbus.Dictionary({'version': dbus.UInt32(2), 'AvailableDeviceTypes': dbus.UInt32(3)}, signature='sv')


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if '--frontend-v2' in sys.argv:
        service = FrontendV2(bus, sys.argv[1])
        name = dbus.service.BusName('org.freedesktop.portal.Desktop', bus, replace_existing=True, do_not_queue=True)
    else:
        service = Backend(bus, sys.argv[1])
        name = dbus.service.BusName(NAME, bus)
        remote_bus = dbus.SessionBus(private=True)
        service.remote = RemoteBackend(remote_bus, sys.argv[1])
        remote_name = dbus.service.BusName(REMOTE_NAME, remote_bus)
    service.log('ready')
    GLib.MainLoop().run()


main()
