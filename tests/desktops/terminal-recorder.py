#!/usr/bin/python3
# Runs inside a terminal for the desktop tests: puts the terminal in raw mode,
# asks it to report focus changes (ESC [ I, ESC [ O), and appends every byte
# it receives to the file named by the first argument, so a test sees exactly
# what a paste delivered: no line discipline, no echo, an Enter as \r.
import os
import sys
import termios
import tty

out = os.open(sys.argv[1], os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
tty.setraw(0)
os.write(1, b'\x1b[?1004h')
os.write(out, b'ready\n')
while True:
    data = os.read(0, 4096)
    if not data:
        break
    os.write(out, data)
