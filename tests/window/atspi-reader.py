#!/usr/bin/python3
# A stand-in for a screen reader on the AT-SPI bus, for the window's tests: it listens to the
# events a reader listens to and, when the focus moves, asks what a reader asks to say where
# the focus is. One line per event on standard output, fields separated by tabs:
#
#   ready
#   event  TYPE  ROLE  NAME  DETAIL1  TEXT           (TEXT: the event's text, if it has one)
#   focus  ROLE  NAME  TEXT  PARENT-ROLE  ROWS  MS   (ROWS: the parent table's rows, or -1;
#                                                     MS: how long the questions took)
#
# "tree" on standard input prints "node DEPTH ROLE NAME" for every object of the program whose
# window is named by the second word (a table's rows are left out), then "end".
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

EVENTS = [
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:text-changed",
    "object:selection-changed",
]


def clean(text):
    return str(text).replace("\t", " ").replace("\n", "\\n")


def say(*fields):
    print("\t".join(clean(f) for f in fields), flush=True)


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def on_event(event):
    try:
        source = event.source
        data = event.any_data if isinstance(event.any_data, str) else ""
        say("event", event.type, source.getRoleName(), source.name, event.detail1, data)
        if event.type == "object:state-changed:focused" and event.detail1 == 1:
            start = time.monotonic()
            role = source.getRoleName()
            name = source.name
            text = text_of(source)
            parent = source.parent
            parent_role = parent.getRoleName() if parent else ""
            rows = -1
            if parent is not None and parent_role == "table":
                rows = parent.queryTable().nRows
            elapsed = int((time.monotonic() - start) * 1000)
            say("focus", role, name, text, parent_role, rows, elapsed)
    except Exception as error:  # an object gone while it was asked about
        say("error", event.type, error)


def walk(obj, depth):
    say("node", depth, obj.getRoleName(), obj.name)
    if obj.getRoleName() == "table":
        return
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def tree(window_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == window_name:
                walk(window, 0)
    say("end")


def commands():
    for line in sys.stdin:
        words = line.split(None, 1)
        if words and words[0] == "tree":
            name = words[1].strip() if len(words) > 1 else ""
            GLib.idle_add(lambda: tree(name) and False)
    GLib.idle_add(lambda: pyatspi.Registry.stop() and False)


for event_type in EVENTS:
    pyatspi.Registry.registerEventListener(on_event, event_type)
threading.Thread(target=commands, daemon=True).start()
say("ready")
pyatspi.Registry.start()
