#!/usr/bin/python3
"""Reads the screenshots of desktop-session.sh.

  window SHOT                       prints the window's box: left top right bottom
  moved SHOT "L T R B" DX DY        the window's box is the old one moved by DX, DY
  widened SHOT "L T R B" DX         the box grew by DX to the left, its right kept
  menu BEFORE AFTER "X Y"           a menu appeared with its top-left corner near
                                    (X, Y); prints its box
  submenu BEFORE AFTER "L T R B"    a sub-menu appeared beside the menu's box,
                                    which is still there, whole on the screen
                                    (as wide as the menu)
  unchanged BEFORE AFTER "L T R B"  the box looks as it did (a menu still open)

A window is where the screen differs from its background (the colour of
the bottom-left pixel: a compositor that draws the pointer starts it at the
top-left one) in full rows and columns; faint shadows do not count.
Exit status 1, with the reason, when a check fails.
"""
import sys

from PIL import Image, ImageChops

TOLERANCE = 4
# Soft shadows are at most about a sixth of black over what lies under
# them; a menu's border over a white window differs by more.
THRESHOLD = 44


def mask_of(image, reference):
    difference = ImageChops.difference(image.convert("RGB"), reference.convert("RGB"))
    return difference.convert("L").point(lambda value: 255 if value > THRESHOLD else 0)


def changed_below(before, after, top):
    """The box of what changed below a line (in screen coordinates). The
    pointer, which a compositor draws into the screen, is too small to
    count."""
    width, height = after.size
    region = (0, top, width, height)
    box = box_of(mask_of(after.crop(region), before.crop(region)), least=24)
    return None if box is None else (box[0], box[1] + top, box[2], box[3] + top)


def box_of(mask, least=40):
    """The box of the rows and columns with at least `least` marked pixels."""
    width, height = mask.size
    pixels = mask.load()
    rows = [y for y in range(height) if sum(1 for x in range(0, width, 2) if pixels[x, y]) * 2 >= least]
    columns = [x for x in range(width) if sum(1 for y in range(0, height, 2) if pixels[x, y]) * 2 >= least]
    if not rows or not columns:
        return None
    return columns[0], rows[0], columns[-1] + 1, rows[-1] + 1


def window_box(path):
    image = Image.open(path)
    background = Image.new("RGB", image.size,
                           image.convert("RGB").getpixel((0, image.size[1] - 1)))
    # The window is at least 600 pixels each way.
    return box_of(mask_of(image, background), least=300)


def near(actual, expected):
    return all(abs(a - e) <= TOLERANCE for a, e in zip(actual, expected))


def fail(reason):
    print("desktop-session: " + reason, file=sys.stderr)
    sys.exit(1)


def numbers(text):
    return [int(value) for value in text.split()]


def main(command, *args):
    if command == "window":
        box = window_box(args[0])
        if box is None:
            fail("no window on " + args[0])
        print(*box)
    elif command == "moved":
        old = numbers(args[1])
        dx, dy = int(args[2]), int(args[3])
        box = window_box(args[0])
        expected = (old[0] + dx, old[1] + dy, old[2] + dx, old[3] + dy)
        if box is None or not near(box, expected):
            fail(f"dragging the caption: the window is at {box}, not {expected}")
    elif command == "widened":
        old = numbers(args[1])
        dx = int(args[2])
        box = window_box(args[0])
        expected = (old[0] - dx, old[1], old[2], old[3])
        if box is None or not near(box, expected):
            fail(f"dragging the left border: the window is at {box}, not {expected}")
    elif command == "menu":
        before, after = Image.open(args[0]), Image.open(args[1])
        x, y = numbers(args[2])
        # Below the button, whose own look changes on the click.
        box = changed_below(before, after, y - 2)
        if box is None:
            fail("no menu opened")
        if abs(box[0] - x) > 12 or abs(box[1] - y) > 12 or box[3] - box[1] < 120:
            fail(f"the menu is at {box}, not below its button at {x},{y}")
        print(*box)
    elif command == "submenu":
        before, after = Image.open(args[0]), Image.open(args[1])
        menu = numbers(args[2])
        box = changed_below(before, after, 0)
        if box is None:
            fail("no sub-menu opened (or the menu closed)")
        beside = abs(box[0] - menu[2]) <= 12 or abs(box[2] - menu[0]) <= 12
        if not beside or box[3] - box[1] < 50:
            fail(f"the sub-menu is at {box}, not beside the menu at {menu}")
        if box[0] <= 0 or box[2] >= after.size[0] or abs((box[2] - box[0]) - (menu[2] - menu[0])) > 12:
            fail(f"the sub-menu at {box} is cut off by the screen's edge (the menu is at {menu})")
        # The menu is still open: its pixels did not change back.
        still = box_of(mask_of(after.crop(tuple(menu)), before.crop(tuple(menu))), least=60)
        if still is not None and still[3] - still[1] > 100:
            fail("the menu closed when its sub-menu opened")
    elif command == "unchanged":
        before, after = Image.open(args[0]), Image.open(args[1])
        box = tuple(numbers(args[2]))
        if box_of(mask_of(after.crop(box), before.crop(box)), least=24) is not None:
            fail(f"what was at {box} changed (the menu closed)")
    else:
        fail("unknown check " + command)


if __name__ == "__main__":
    main(*sys.argv[1:])
