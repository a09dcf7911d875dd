#!/usr/bin/env bash
# Carves the carving fixture with korvane-cli's deep scan and with PhotoRec,
# and scores both against the fixture's answer key: files recovered exact
# (same md5), padded (the whole file and more), cut short (a beginning of
# it), not found, and extra files (recovered, but no file of the key begins
# them), then the files not recovered exact. The program of the key makes
# no file by design and is left out of both scores.
#   bench/carving.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
image="$build/fixtures/carving.img"
key="$here/tests/fixtures/images/carving.key.tsv"
[[ -f "$image" ]] || gzip -dc "$here/tests/fixtures/images/carving.img.gz" >"$image"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/src/cli/korvane-cli" scan "$image" --deep --no-resume --recover-to "$work/korvane" \
    >"$work/korvane.log" 2>&1
mkdir -p "$work/photorec"
# PhotoRec writes its log into the folder it runs in.
(cd "$work" && photorec /log /d "$work/photorec/recup" /cmd "$image" options,search \
    >"$work/photorec.log" 2>&1)

score() {
    python3 - "$key" "$image" "$1" "$2" <<'PY'
import hashlib, os, sys
key_path, image_path, name, folder = sys.argv[1:]
image = open(image_path, "rb").read()
rows = [line.rstrip("\n").split("\t") for line in open(key_path)][1:]
files = [(image[int(r[0]) * 512:int(r[0]) * 512 + int(r[2])], r) for r in rows]
outputs = []
for root, _, names in os.walk(folder):
    for n in names:
        if n.endswith((".log", ".ses", ".xml")):
            continue
        outputs.append(open(os.path.join(root, n), "rb").read())
used = set()
def claim(test):
    for i, out in enumerate(outputs):
        if i not in used and test(out):
            used.add(i)
            return True
    return False
counts = dict(exact=0, padded=0, short=0, missing=0)
misses = []
for data, row in files:
    head = data[:512]
    if row[4] == "none":
        claim(lambda out: out[:len(head)] == head)
        continue
    if claim(lambda out: out == data):
        counts["exact"] += 1
        continue
    if claim(lambda out: len(out) > len(data) and out.startswith(data)):
        kind = "padded"
    elif claim(lambda out: 0 < len(out) < len(data) and data.startswith(out)):
        kind = "short"
    else:
        kind = "missing"
    counts[kind] += 1
    misses.append(f"{row[5]} ({kind})")
total = sum(counts.values())
print(f"{name:9} {counts['exact']}/{total} exact ({100 * counts['exact'] / total:.1f} %), "
      f"{counts['padded']} padded, {counts['short']} cut short, {counts['missing']} not found, "
      f"{len(outputs) - len(used)} extra files")
print(f"          not exact: {', '.join(misses) or 'none'}")
PY
}
score korvane "$work/korvane"
score photorec "$work/photorec"
