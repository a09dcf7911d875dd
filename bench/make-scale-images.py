#!/usr/bin/env python3
"""Images for the scale benchmark (bench/scale.sh), built as sparse files.

  make-scale-images.py fat-folder ENTRIES IMAGE
      A FAT32 volume (mkfs.fat) whose root folder holds ENTRIES deleted
      files of short names: the folder's directory entries are written
      straight into a chain of clusters, as no formatter or copy makes a
      folder of millions of files in reasonable time.
  make-scale-images.py ntfs-records RECORDS IMAGE
      An NTFS volume (mkntfs) whose free space near its end holds RECORDS
      deleted FILE records of small files kept in their records.
"""
import struct
import subprocess
import sys

SECTOR = 512


def make_sparse(image, size):
    with open(image, "wb") as out:
        out.truncate(size)


def fat_folder(entries, image):
    cluster_bytes = 4096
    folder_bytes = (entries + 1) * 32
    size = (folder_bytes + (256 << 20)) // (1 << 20) * (1 << 20)
    make_sparse(image, size)
    subprocess.run(["mkfs.fat", "-F", "32", "-s", str(cluster_bytes // SECTOR), image],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(image, "r+b") as disk:
        boot = disk.read(SECTOR)
        reserved, = struct.unpack_from("<H", boot, 14)
        fats = boot[16]
        fat_sectors, = struct.unpack_from("<I", boot, 36)
        root, = struct.unpack_from("<I", boot, 44)
        data_start = (reserved + fats * fat_sectors) * SECTOR
        chain = (folder_bytes + cluster_bytes - 1) // cluster_bytes
        # The folder takes the clusters from the root's on, one after the
        # other; every file names a cluster behind them.
        fat = bytearray()
        for cluster in range(root, root + chain):
            fat += struct.pack("<I", cluster + 1 if cluster + 1 < root + chain else 0x0FFFFFFF)
        for copy in range(fats):
            disk.seek((reserved + copy * fat_sectors) * SECTOR + root * 4)
            disk.write(fat)
        first_file_cluster = root + chain
        disk.seek(data_start + (root - 2) * cluster_bytes)
        batch = bytearray()
        for index in range(entries):
            name = b"\xe5%07d" % (index % 10_000_000) + b"TXT"
            cluster = first_file_cluster + index % 1000
            batch += name + struct.pack("<BBBHHHHHHHI", 0x20, 0, 0, 0, 0x5A21, 0x5A21,
                                        cluster >> 16, 0, 0x5A21, cluster & 0xFFFF, 1000)
            if len(batch) >= 1 << 20:
                disk.write(batch)
                batch = bytearray()
        disk.write(batch + bytes(32))


def file_record(number, name):
    """A deleted FILE record of 1,024 bytes: standard information, a name in
    the root folder and 100 bytes of data kept in the record."""
    def attribute(kind, value, value_offset=0x18):
        length = (value_offset + len(value) + 7) & ~7
        header = struct.pack("<IIBBHHHIHH", kind, length, 0, 0, 0, 0, 0, len(value), value_offset, 0)
        return (header + bytes(value_offset - len(header)) + value).ljust(length, b"\0")

    wide = name.encode("utf-16-le")
    file_name = struct.pack("<QQQQQQQIIBB", 5 | 1 << 48, 0, 0, 0, 0, 100, 100, 0x20, 0,
                            len(name), 1) + wide
    attributes = (attribute(0x10, bytes(0x48)) + attribute(0x30, file_name) +
                  attribute(0x80, b"x" * 100) + struct.pack("<I", 0xFFFFFFFF))
    first = 0x38
    record = bytearray(1024)
    struct.pack_into("<4sHHQHHHHIIQHHI", record, 0, b"FILE", 0x30, 3, 0, 1, 1, first, 0,
                     first + len(attributes) + 4, 1024, 0, 0, 0, number)
    record[first:first + len(attributes)] = attributes
    sequence = 7
    struct.pack_into("<H", record, 0x30, sequence)
    for stride in range(2):
        end = SECTOR * (stride + 1) - 2
        record[0x32 + 2 * stride:0x34 + 2 * stride] = record[end:end + 2]
        struct.pack_into("<H", record, end, sequence)
    return bytes(record)


def ntfs_records(records, image):
    # The second half of the volume is free: the formatter keeps its
    # files at the start and in the middle.
    area = records * 1024
    size = (2 * area + (256 << 20)) // (1 << 20) * (1 << 20)
    make_sparse(image, size)
    subprocess.run(["mkntfs", "-F", "-Q", "-q", "-s", str(SECTOR), "-c", "4096", image],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(image, "r+b") as disk:
        disk.seek(size - (16 << 20) - area)
        batch = bytearray()
        for index in range(records):
            batch += file_record(64 + index, "r%07d.txt" % index)
            if len(batch) >= 1 << 20:
                disk.write(batch)
                batch = bytearray()
        disk.write(batch)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("fat-folder", "ntfs-records"):
        sys.exit(__doc__)
    {"fat-folder": fat_folder, "ntfs-records": ntfs_records}[sys.argv[1]](int(sys.argv[2]), sys.argv[3])
