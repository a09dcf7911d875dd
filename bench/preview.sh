#!/usr/bin/env bash
# The time from the start of a preview to what it shows, for the files a
# user previews most: a 5 MB JPEG photo, a 20-page DOCX, a legacy DOC, a
# 10-sheet XLSX, a 20-page PDF and a ZIP of 1,000 entries, made by real
# tools (ImageMagick, LibreOffice, zip), deleted on a FAT32 image and found
# by the quick scan. Prints the median of five previews of each, in
# milliseconds. A legacy PowerPoint file is timed too: LibreOffice has to
# start for it. Everything lives in a folder under ${TMPDIR:-/tmp},
# removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8

build_dir=$PWD/build
cmake -S . -B "$build_dir" -G Ninja -DKORVANE_BENCH=ON >/dev/null
cmake --build "$build_dir" --target preview_benchmark >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-preview-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir -p "$files"
cd "$work"
export HOME=$work/home
office() { soffice --headless --convert-to "$1" --outdir "$files" "$2" >/dev/null 2>&1; }

convert -size 2200x1600 plasma:fractal -seed 11 +noise Gaussian -quality 96 "$files/photo.jpg"
for line in $(seq 1 900); do
    printf 'Paragraph %d of the report, long enough to fill a line of the page and more.\n' "$line"
done >report.txt
office docx report.txt
office doc report.txt
office pdf report.txt
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
    printf ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
    printf ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
    printf ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
    printf '<office:body><office:spreadsheet>\n'
    for sheet in $(seq 1 10); do
        printf '<table:table table:name="Sheet%d">\n' "$sheet"
        for row in $(seq 1 200); do
            printf '<table:table-row>'
            for column in $(seq 1 20); do
                printf '<table:table-cell><text:p>s%dr%dc%d</text:p></table:table-cell>' \
                    "$sheet" "$row" "$column"
            done
            printf '</table:table-row>\n'
        done
        printf '</table:table>\n'
    done
    printf '</office:spreadsheet></office:body></office:document>\n'
} >book.fods
office xlsx book.fods
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<office:document'
    printf ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
    printf ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
    printf ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
    printf ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
    printf ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">\n'
    printf '<office:body><office:presentation>\n'
    for slide in $(seq 1 20); do
        printf '<draw:page draw:name="p%d"><draw:frame svg:width="20cm" svg:height="3cm"' "$slide"
        printf ' svg:x="2cm" svg:y="2cm"><draw:text-box><text:p>Slide %d</text:p>' "$slide"
        printf '</draw:text-box></draw:frame></draw:page>\n'
    done
    printf '</office:presentation></office:body></office:document>\n'
} >slides.fodp
office ppt slides.fodp
mkdir entries
for entry in $(seq -w 1 1000); do printf 'entry %s\n' "$entry" >"entries/entry-$entry.txt"; done
(cd entries && zip -q -X "$files/files.zip" ./*)

image=$work/bench.img
mkfs.fat -C "$image" 131072 -F 32 >/dev/null
names=(photo.jpg report.docx report.doc book.xlsx report.pdf files.zip slides.ppt)
for name in "${names[@]}"; do mcopy -i "$image" "$files/$name" "::/bench-$name"; done
for name in "${names[@]}"; do mdel -i "$image" "::/bench-$name"; done
ls -l "$files"
"$build_dir/bench/preview_benchmark" "$image" "${names[@]/#/bench-}"
