#!/usr/bin/python3
# Finds a widget of the client through AT-SPI and prints its screen rectangle "x y w h".
# Usage: e2e_atspi.py ROLE NAME [NTH]   ROLE e.g. "page tab", "table cell", "push button";
# NAME a regular expression over the accessible name ("" for any), or "=text" for exactly that
# text; NTH counts the shown matches from 0. B2B_ATSPI_PENCERE (a regular expression) keeps the
# search to the windows of that title. "dump" as ROLE prints the tree instead.
# Exits 1 when nothing matches.
import os
import re
import sys

import pyatspi


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def hidden_table(acc):
    # A table on a page not shown still reports its cells where the shown one is.
    try:
        if acc.getRoleName() != "table":
            return False
        e = extents(acc)
        return not acc.getState().contains(pyatspi.STATE_SHOWING) or e.width <= 0 or e.height <= 0
    except Exception:
        return True


def walk(acc, depth=0):
    yield acc, depth
    if hidden_table(acc):
        return
    try:
        n = acc.childCount
    except Exception:
        return
    # A big table exposes every cell; the first rows are all we look for.
    for i in range(min(n, 400)):
        try:
            c = acc.getChildAtIndex(i)
        except Exception:
            continue
        if c is not None:
            yield from walk(c, depth + 1)


def nodes():
    window = re.compile(os.environ.get("B2B_ATSPI_PENCERE", ""))
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or (app.name or "") == "b2b-server":
            continue
        for top in app:
            if top is not None and window.search(top.name or ""):
                yield from walk(top, 1)


def main():
    role = sys.argv[1]
    if role == "dump":
        for acc, depth in nodes():
            try:
                e = extents(acc)
                ext = f"{e.x},{e.y} {e.width}x{e.height}"
            except Exception:
                ext = ""
            print("  " * depth + f"[{acc.getRoleName()}] {acc.name or ''!r} {ext}")
        return 0
    pattern = sys.argv[2] if len(sys.argv) > 2 else ""
    name = re.compile("^" + re.escape(pattern[1:]) + "$" if pattern.startswith("=") else pattern)
    nth = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    for acc, _ in nodes():
        try:
            if acc.getRoleName() != role or not name.search(acc.name or ""):
                continue
            if not acc.getState().contains(pyatspi.STATE_SHOWING):
                continue
            e = extents(acc)
        except Exception:
            continue
        if e.width <= 0 or e.height <= 0:
            continue
        if nth == 0:
            print(e.x, e.y, e.width, e.height)
            return 0
        nth -= 1
    return 1


sys.exit(main())
