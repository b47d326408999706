#!/usr/bin/python3
# Presses keys on the X display (DISPLAY) as a keyboard would, through the XTest extension, so
# the key press reaches the window as a user's does, and a screen reader with it. Each argument
# is one key or a chord whose keys are held in order and let go in reverse, named as X names
# them: "Tab", "Insert+KP_Enter". Exits non-zero, saying why, where a key cannot be pressed.
import ctypes
import ctypes.util
import sys


def library(name):
    path = ctypes.util.find_library(name)
    if path is None:
        sys.exit("press-keys: lib%s is missing" % name)
    return ctypes.CDLL(path)


x11 = library("X11")
xtst = library("Xtst")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("press-keys: no X display")


def keycode(name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if code == 0:
        sys.exit("press-keys: no key for %s on this display" % name)
    return code


for chord in sys.argv[1:]:
    codes = [keycode(name) for name in chord.split("+")]
    for code in codes:
        xtst.XTestFakeKeyEvent(display, code, True, 0)
    for code in reversed(codes):
        xtst.XTestFakeKeyEvent(display, code, False, 0)
    x11.XSync(display, False)
x11.XCloseDisplay(display)
