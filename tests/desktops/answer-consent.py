#!/usr/bin/python3
# The user at GNOME's remote-desktop consent dialog, through AT-SPI: ticks
# "Allow remote interaction" and presses "Share" (or "Cancel" with --refuse),
# once for every dialog that comes, and writes one line per answer to the
# file named by the first argument.
import sys
import time

import pyatspi

log_path = sys.argv[1]
button_name = 'Cancel' if '--refuse' in sys.argv else 'Share'


def find(node, role, name, depth=0):
    if node is None or depth > 30:
        return None
    try:
        # GTK names a button by its mnemonic and its label: "_Share Share".
        if node.getRole() == role and (node.name == name or node.name.endswith(' ' + name)):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), role, name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def press(node):
    action = node.queryAction()
    action.doAction(0)


answered = set()
while True:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
        except Exception:
            continue
        if app is None:
            continue
        box = find(app, pyatspi.ROLE_CHECK_BOX, 'Allow remote interaction')
        if box is None:
            continue
        button = find(app, pyatspi.ROLE_PUSH_BUTTON, button_name)
        if button is None:
            continue
        try:
            if button_name == 'Share' and not box.getState().contains(pyatspi.STATE_CHECKED):
                press(box)
                continue
            if not button.getState().contains(pyatspi.STATE_SENSITIVE):
                continue
            press(button)
        except Exception:
            continue
        with open(log_path, 'a') as log:
            log.write(button_name + '\n')
        # Once per dialog: wait until this one has gone.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and find(app, pyatspi.ROLE_PUSH_BUTTON, button_name) is not None:
            time.sleep(0.05)
    time.sleep(0.1)
