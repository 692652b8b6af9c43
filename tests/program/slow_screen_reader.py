#!/usr/bin/python3
"""A screen reader slow to answer keys, as Orca can be, in two halves.

Usage: slow_screen_reader.py keys SEED
       slow_screen_reader.py events
Each half first tells the session's accessibility bus that a screen reader runs, then prints
"ready" once listening, and then one line for each thing it hears.
keys: listens for every key typed in any program, able to consume it, as Orca does: a program
    waits for the answer before it acts on the key. Each answer comes after a random 20 to
    120 ms (from SEED), some after the 100 ms a Qt program waits at most. Says
    "key press|release KEYSYM".
events: says what programs tell screen readers, as soon as they do: "focus ROLE: NAME",
    "name ROLE: NAME", "checked|unchecked ROLE: NAME". Apart from the keys, whose slow answers would hold
    it back while a name changes again.
"""

import random
import sys
import time

from gi.repository import Gio, GLib

import pyatspi

SHORTEST_ANSWER = 0.020
LONGEST_ANSWER = 0.120


def say(line):
    print(line, flush=True)


def say_about(what, source):
    try:
        say(f"{what} {source.getRoleName()}: {source.name}")
    except GLib.Error:
        pass  # from a program that has ended since


def announce_screen_reader():
    Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
        None, Gio.DBusCallFlags.NONE, -1, None)


def listen_to_keys(seed):
    answers = random.Random(seed)

    def on_key(event):
        kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
        say(f"key {kind} {event.id:#x}")
        time.sleep(answers.uniform(SHORTEST_ANSWER, LONGEST_ANSWER))
        return False  # the program acts on the key

    # Every combination of modifiers, as a screen reader listens.
    pyatspi.Registry.registerKeystrokeListener(
        on_key, mask=range(256), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
        synchronous=True, preemptive=True)


def listen_to_events():
    def on_focus(event):
        if event.detail1:
            say_about("focus", event.source)

    def on_name(event):
        say_about("name", event.source)

    def on_checked(event):
        say_about("checked" if event.detail1 else "unchecked", event.source)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")


def main():
    announce_screen_reader()
    if sys.argv[1] == "keys":
        listen_to_keys(int(sys.argv[2]))
    else:
        listen_to_events()
    say("ready")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
