#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Each folder of src/ is a layer; LAYERS names, from the bottom up, the layers
each one builds on directly, and a file may include headers of its own
folder and of every layer below it (the closure of that list). The same
order is written in the README's layout section and in the CMake
libraries.
"""
import re
import sys
from pathlib import Path

LAYERS = {
    "platform": [],
    "disk": ["platform"],
    "layout": ["disk"],
    "results": ["layout"],
    "engine": ["results"],
    "signatures": ["engine"],
    "ntfs": ["signatures"],
    "fat": ["signatures"],
    "exfat": ["signatures"],
    "carving": ["signatures"],
    "deep": ["ntfs", "fat", "exfat", "carving"],
    "preview": ["platform"],
    "verdict": ["platform"],
    "app": ["deep", "preview", "verdict"],
    "ui/formatting": ["results"],
    "ui/languages": ["platform"],
    "ui/toolkit": ["ui/languages"],
    "ui/skin": ["ui/toolkit"],
    "ui/popups": ["ui/skin"],
    "ui/controls": ["ui/popups", "ui/formatting"],
    # The windows show and ask; the work is the application layer's.
    "ui/windows": ["app", "ui/controls"],
    "ui/demo": ["ui/controls"],
    "cli": ["app", "ui/formatting"],
}

# The layers a window may never include directly, even where a layer it
# builds on does: it reaches them through the application layer.
ENGINES = ["disk", "layout", "results", "engine", "signatures", "ntfs", "fat", "exfat", "carving", "deep", "verdict"]
FORBIDDEN = {"ui/windows": ENGINES}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def below(layer, seen=None):
    seen = set() if seen is None else seen
    for lower in LAYERS[layer]:
        if lower not in seen:
            seen.add(lower)
            below(lower, seen)
    return seen


def layer_of(relative):
    parts = relative.split("/")
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def main():
    source = Path(__file__).resolve().parent.parent / "src"
    problems = []
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(source).as_posix()
        layer = layer_of(relative)
        if layer not in LAYERS:
            problems.append(f"{relative}: folder '{layer}' is in no layer of scripts/check-layers.py")
            continue
        allowed = below(layer) | {layer}
        allowed -= set(FORBIDDEN.get(layer, []))
        for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = layer_of(header)
            if target is None or target not in LAYERS:
                continue
            if target not in allowed:
                problems.append(f"{relative}: includes {header} of layer '{target}', "
                                f"which '{layer}' may not use")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} include(s) run against the layer order",
              file=sys.stderr)
        return 1
    print("check-layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
