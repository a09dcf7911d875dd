#!/usr/bin/env bash
# Builds a large sparse raw image with a few hundred real files scattered
# through it at sector-aligned offsets, zeros (holes) everywhere else, as
# files lie on a big reformatted disk, and its answer key:
#   sector  extension  size  md5
#
#   bench/make-scattered-image.sh IMAGE KEY [GiB, default 4]
#
# The files are made by the tools the carving fixture uses (ImageMagick,
# sox, ffmpeg, LibreOffice, zip, 7z, gcab), each one different, of the
# types whose carving rules find the file's true end; a PDF keeps the line
# end after its "%%EOF", as LibreOffice writes it.
set -euo pipefail
# The Debian tools, not stand-ins that may shadow them.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

image=$(realpath -m "$1")
key=$(realpath -m "$2")
gib=${3:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
cd "$work/files"

ff() { ffmpeg -hide_banner -loglevel error -y -fflags +bitexact -flags +bitexact "$@"; }
colours=(navy orange green white red blue yellow purple cyan magenta gray black brown pink)
colour() { echo "${colours[$(($1 % ${#colours[@]}))]}"; }

for i in $(seq 0 79); do
    a=$(colour "$i") b=$(colour $((i / 3 + 5)))
    case $((i % 4)) in
        0) convert -size $((64 + i * 4))x$((48 + i * 3)) "gradient:$a-$b" -quality $((60 + i % 35)) \
            "photo$i.jpg" ;;
        1) convert -size $((320 + i * 8))x$((240 + i * 6)) plasma:fractal -seed "$i" \
            -quality $((70 + i % 25)) "photo$i.jpg" ;;
        2) convert -size 1024x768 plasma:fractal -seed "$i" -quality 90 "photo$i.jpg" ;;
        3) convert -size 160x120 "radial-gradient:$a-$b" -quality 85 -interlace JPEG \
            "photo$i.jpg" ;;
    esac
done
# Gradient pictures of growing sizes: how many, the name before the
# number, the extension, the growth in pixels, the colour offset, then
# convert's options.
gradients() {
    local count=$1 name=$2 extension=$3 growth=$4 offset=$5
    shift 5
    for i in $(seq 0 $((count - 1))); do
        convert -size $((32 + i * growth))x$((24 + i * growth)) \
            "gradient:$(colour "$i")-$(colour $((i + offset)))" "$@" "$name$i.$extension"
    done
}
gradients 40 picture png 6 3
gradients 30 anim gif 4 5 -colors 32
gradients 15 BMP3:image bmp 8 2
gradients 10 icon ico 4 4 -define icon:auto-resize=32,16
for i in $(seq 0 29); do
    sox -n -r $((8000 + (i % 3) * 8000)) -c 1 -b 16 "tone$i.wav" \
        synth "0.$((2 + i % 7))" sine $((220 + i * 20))
done
for i in $(seq 0 24); do
    ff -f lavfi -i "sine=frequency=$((300 + i * 30)):duration=$((1 + i % 4)):sample_rate=22050" \
        -c:a libmp3lame -b:a 32k -write_id3v1 1 -metadata "title=Song $i" "song$i.mp3"
done
for i in $(seq 0 9); do
    ff -f lavfi -i "testsrc=size=$((64 + i * 16))x$((48 + i * 12)):rate=5:duration=1" \
        -c:v mjpeg -q:v $((4 + i)) "clip$i.avi"
done

mkdir text
for i in $(seq 0 39); do
    {
        printf 'Korvane recovery report %d\n\n' "$i"
        for line in $(seq 0 $((i * 7))); do
            printf 'Line %d of report %d: the deep scan found the lost files.\n' "$line" "$i"
        done
    } >"text/report$i.txt"
    printf 'kind,count\nphotos,%d\ndocuments,%d\n' "$i" $((i * 3)) >"text/sheet$i.csv"
done
# LibreOffice keeps its profile in HOME; one run converts a whole batch.
export HOME="$work/home"
office() { # format files...
    soffice --headless --convert-to "$@" >/dev/null 2>&1
}
office docx text/report{0..14}.txt
office pdf text/report{15..29}.txt
office doc text/report{30..39}.txt
office xlsx text/sheet{0..9}.csv
office xls text/sheet{10..19}.csv
# Archives of a few files, a picture among them, as most are: sectors long.
for i in $(seq 0 19); do
    zip -q -X "archive$i.zip" "text/report$i.txt" "text/sheet$i.csv" "photo$((4 * i + 1)).jpg"
done
for i in $(seq 20 29); do
    7z a -bd "archive$i.7z" "text/report$i.txt" "text/sheet$i.csv" "picture$i.png" >/dev/null
done
for i in $(seq 30 34); do gcab -c "cabinet$i.cab" "text/report$i.txt" "text/sheet$i.csv"; done
rm -r text

# Slots of equal size, one file each in a shuffled order, at a random
# sector of its slot where it fits; the first MiB stays empty.
printf '%s\n' * | python3 -c '
import hashlib, os, random, sys
SECTOR = 512
image, key, size = sys.argv[1], sys.argv[2], int(sys.argv[3]) << 30
names = sys.stdin.read().split()
seeded = random.Random(20261216)
seeded.shuffle(names)
first = 2048
slot = (size // SECTOR - first) // len(names)
rows, seen = [], set()
with open(image, "wb") as out:
    out.truncate(size)
    for index, name in enumerate(names):
        data = open(name, "rb").read()
        digest = hashlib.md5(data).hexdigest()
        sectors = -(-len(data) // SECTOR)
        if digest in seen or sectors >= slot:
            sys.exit("make-scattered-image: " + name + " is a copy or too large")
        seen.add(digest)
        sector = first + index * slot + seeded.randrange(slot - sectors)
        out.seek(sector * SECTOR)
        out.write(data)
        rows.append((sector, os.path.splitext(name)[1][1:], len(data), digest))
with open(key, "w") as out:
    out.write("sector\textension\tsize\tmd5\n")
    for row in sorted(rows):
        out.write("\t".join(str(field) for field in row) + "\n")
' "$image" "$key" "$gib"
