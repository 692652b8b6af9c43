#!/usr/bin/python3
"""Watches what a screen reader is told of the listening window's reading, as it changes.

Usage: reading_watch.py PROGRAM SECONDS
Finds PROGRAM's label that tells the reading and prints "watching" once it has, then for SECONDS
more asks for its name every 50 ms and prints each new one, a line each, after the time it was
seen on the monotonic clock.
"""

import re
import sys
import time

import pyatspi

READING = re.compile(r"corde|micro|coute")


def reading_label(node):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == "label" and READING.search(child.name or ""):
            return child
        found = reading_label(child)
        if found is not None:
            return found
    return None


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    start = time.monotonic()
    label = None
    while label is None and time.monotonic() - start < 30:
        for program in pyatspi.Registry.getDesktop(0):
            if program is not None and program.name == name:
                label = reading_label(program)
        time.sleep(0.05)
    if label is None:
        print(f"{name} shows no reading", file=sys.stderr)
        return 1
    # On a loaded machine finding the label can take seconds: the watch proper starts after it.
    print("watching", flush=True)
    start = time.monotonic()
    told = None
    while time.monotonic() - start < seconds:
        if label.name != told:
            told = label.name
            print(f"{time.monotonic():.3f} {told}", flush=True)
        time.sleep(0.05)
    return 0


if __name__ == "__main__":
    sys.exit(main())
