"""Installs the desktop files into a folder and checks them there.

usage: check_install.py BUILD_DIR PREFIX

Exits 0 when every file is where a desktop looks for it, the menu entry
passes desktop-file-validate and the polkit action lets pkexec run the
installed program with a GUI (and follows polkit's grammar where polkit
is installed); 1 otherwise; 77 when desktop-file-validate
is missing.
"""
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

EXPECTED = [
    "share/applications/korvane.desktop",
    "share/icons/hicolor/32x32/apps/korvane.png",
    "share/icons/hicolor/64x64/apps/korvane.png",
    "share/polkit-1/actions/org.korvane.korvane.policy",
]


def main():
    build, prefix = Path(sys.argv[1]), Path(sys.argv[2])
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["cmake", "--install", str(build), "--component", "desktop", "--prefix", str(prefix)],
                   check=True, stdout=subprocess.DEVNULL)
    failures = [f"missing: {name}" for name in EXPECTED if not (prefix / name).is_file()]
    if failures:
        print("\n".join(failures))
        return 1

    annotations = {}
    root = ElementTree.parse(prefix / EXPECTED[3]).getroot()
    for action in root.iter("action"):
        for annotate in action.iter("annotate"):
            annotations[annotate.get("key")] = annotate.text
    program = annotations.get("org.freedesktop.policykit.exec.path", "")
    if not program.startswith("/") or not program.endswith("/bin/korvane"):
        failures.append(f"the action runs '{program}', not an installed korvane")
    if annotations.get("org.freedesktop.policykit.exec.allow_gui") != "true":
        failures.append("the action does not keep the display")

    # polkit's own grammar of a policy, where polkit is installed.
    grammar = Path("/usr/share/polkit-1/policyconfig-1.dtd")
    if grammar.is_file() and shutil.which("xmllint"):
        checked = subprocess.run(["xmllint", "--noout", "--dtdvalid", str(grammar), str(prefix / EXPECTED[3])],
                                 capture_output=True, text=True)
        if checked.returncode != 0:
            failures.append("xmllint: " + checked.stderr)

    validator = shutil.which("desktop-file-validate")
    if validator is None:
        print("\n".join(failures) or "desktop-file-validate is missing")
        return 1 if failures else 77
    checked = subprocess.run([validator, str(prefix / EXPECTED[0])], capture_output=True, text=True)
    if checked.returncode != 0 or checked.stdout.strip():
        failures.append("desktop-file-validate: " + checked.stdout + checked.stderr)
    print("\n".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
