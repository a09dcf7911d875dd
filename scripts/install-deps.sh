#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and
# benchmark. Run as root on a fresh Debian 12 machine.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # libraries
    qt6-base-dev libxcb1-dev libblkid-dev libudev-dev libzip-dev libpugixml-dev
    libcli11-dev nlohmann-json3-dev libjpeg62-turbo-dev
    # the windows: their font, an X server for the window tests, and
    # Pillow for scripts/draw-skin-images.py; a Wayland compositor, Qt's
    # Wayland plugin and a pointer driver for the desktop sessions of
    # tests/ui/*-session.sh and the screenshot of scripts/run-example.sh
    # (taken with imagemagick's import, below)
    fonts-dejavu-core xvfb xauth python3-pil weston qt6-wayland xdotool
    # fixture builders and reference tools used by tests and benchmarks
    gzip xz-utils dosfstools mtools ntfs-3g e2fsprogs fdisk exfatprogs exfat-fuse util-linux zlib1g-dev
    # whole-disk images with answer keys (FAT32 and NTFS partitions)
    forensics-samples-ntfs forensics-samples-vfat
    sleuthkit testdisk bc
    # GNU ddrescue, whose ddrescuelog reads the maps of `image`, and FUSE,
    # which serves the end-to-end tests a disk whose reads fail
    gddrescue libfuse3-dev fuse3
    # checks the menu entry of the desktop files
    desktop-file-utils
    # the preview's outside programs: the player of sound and video, the
    # PDF renderer, the readers of legacy Word and Excel files, LibreOffice
    # for legacy PowerPoint files (libreoffice-impress-nogui, below), the
    # archive lister (p7zip-full, below), and Qt's readers of more picture
    # formats for the preview pane
    mpv poppler-utils catdoc qt6-image-formats-plugins
    # makers of the real media files of the carving and NTFS fixtures
    imagemagick libimage-exiftool-perl sox ffmpeg abcmidi
    # makers of its documents, archives, database, font and program
    libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
    zip p7zip-full gcab sqlite3 fonttools python3-setuptools-whl unzip
    # rewrites a PDF with a cross-reference stream for the verdict's samples
    qpdf
)

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root (apt-get needs it)" >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
