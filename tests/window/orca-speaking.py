#!/usr/bin/python3
# Runs Debian's Orca as a screen reader for the window's tests, with what it speaks going to
# standard output instead of a speech server: Orca's own debug log, one line each time it
# flushes, where every utterance is a line "SPEECH OUTPUT: '...'". The preferences live in the
# folder named by the first argument, so a user's own settings are neither read nor changed.
#
# This is Orca's own start-up, less two steps that would keep a test from running: the refusal
# to start beside another Orca of the same user (a user's own, or a test in another build) and
# the process's renaming, which is what that refusal looks for.
import sys

from orca import debug

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
# Line by line, so a test reads each utterance as soon as it is spoken.
sys.stdout.reconfigure(line_buffering=True)
debug.debugFile = sys.stdout

import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

if Gdk.Display.get_default() is None:
    print("orca-speaking: no display", file=sys.stderr)
    sys.exit(2)

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
# No braille display is there to look for.
manager.activate(sys.argv[1], {"enableBraille": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
