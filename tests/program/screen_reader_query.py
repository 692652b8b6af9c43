#!/usr/bin/python3
"""Asks the accessibility registry for a program's window, as a screen reader does.

Usage: screen_reader_query.py PROGRAM SECONDS
Waits up to SECONDS for PROGRAM to show in the registry, then walks its whole tree of
accessible objects once and prints the role and name of every object, and its description in
brackets where it has one, one a line. Exits with 1
when the program never showed.
"""

import sys
import time

import pyatspi


def walk(node, found):
    for child in node:
        if child is not None:
            told = f"{child.getRoleName()}: {child.name}"
            if child.description:
                told += f" ({child.description})"
            found.append(told)
            walk(child, found)


def find_program(name, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for program in pyatspi.Registry.getDesktop(0):
            if program is not None and program.name == name:
                return program
        time.sleep(0.05)
    return None


def main():
    program = find_program(sys.argv[1], float(sys.argv[2]))
    if program is None:
        print(f"{sys.argv[1]} never showed in the accessibility registry", file=sys.stderr)
        return 1
    found = []
    walk(program, found)
    print("\n".join(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
