// The verdict on real files of each checked format (tests/fixtures/variants
// and tests/fixtures/verdict) and on copies of them damaged the way
// misplaced clusters damage a file.
#include "verdict/file_verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/fixtures.h"

namespace korvane::verdict {
namespace {

using test::ReadWholeFile;
using test::TemporaryFolder;
using test::WriteWholeFile;

// How the damaged copy differs from the good one. A flipped byte is caught
// by a checksum; a sector of zeros, as a cluster read from the wrong place
// gives, derails a decoder (one flipped bit of a baseline JPEG's data often
// does not: its codes fall back in step); a byte put in shifts what follows
// away from where the file's own offsets point; a cut leaves chains and
// lengths pointing past the end.
enum class Damage { kFlipMiddle, kZeroMiddleSector, kInsertMiddle, kCutHalf };

struct Case {
    const char* sample;
    const char* format;
    Damage damage;
};

std::string SamplePath(const std::string& sample) {
    return (std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/fixtures" / sample).string();
}

std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> bytes, Damage damage) {
    const std::size_t middle = bytes.size() / 2;
    switch (damage) {
        case Damage::kFlipMiddle:
            bytes[middle] ^= 0x5A;
            break;
        case Damage::kZeroMiddleSector:
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(middle),
                      bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), middle + 512)),
                      0);
            break;
        case Damage::kInsertMiddle:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(middle), ' ');
            break;
        case Damage::kCutHalf:
            bytes.resize(middle);
            break;
    }
    return bytes;
}

TEST(FileVerdict, GoodFilesAreIntactAndDamagedCopiesDamaged) {
    const Case cases[] = {
        {"variants/png/imagemagick-rgb.png", "PNG", Damage::kFlipMiddle},
        {"variants/png/imagemagick-interlaced.png", "PNG", Damage::kCutHalf},
        {"verdict/imagemagick-photo.jpg", "JPEG", Damage::kZeroMiddleSector},
        {"verdict/imagemagick-photo-progressive.jpg", "JPEG", Damage::kFlipMiddle},
        {"variants/jpg/crafted-exif-mpf.jpg", "JPEG", Damage::kCutHalf},
        {"variants/jpg/exiftool-exif-thumbnail.jpg", "JPEG", Damage::kCutHalf},
        {"variants/gif/ffmpeg.gif", "GIF", Damage::kCutHalf},
        {"variants/gz/gzip-best.gz", "gzip", Damage::kFlipMiddle},
        {"variants/gz/tar-gzip.tar.gz", "gzip", Damage::kFlipMiddle},
        {"variants/zip/zip.zip", "ZIP", Damage::kFlipMiddle},
        {"variants/zip/zip-stored.zip", "ZIP", Damage::kFlipMiddle},
        {"variants/docx/libreoffice.docx", "ZIP", Damage::kFlipMiddle},
        {"variants/xlsx/libreoffice.xlsx", "ZIP", Damage::kInsertMiddle},
        {"variants/pdf/libreoffice.pdf", "PDF", Damage::kInsertMiddle},
        {"verdict/qpdf-xref-stream.pdf", "PDF", Damage::kInsertMiddle},
        {"variants/doc/libreoffice.doc", "compound file", Damage::kCutHalf},
        {"variants/xls/libreoffice.xls", "compound file", Damage::kCutHalf},
        {"variants/db/sqlite.db", "SQLite", Damage::kCutHalf},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::string good = SamplePath(c.sample);
        const FileCheck goodCheck = CheckFile(good);
        EXPECT_EQ(goodCheck.format, c.format);
        EXPECT_EQ(goodCheck.verdict, Verdict::kIntact);

        const std::string copy = folder.Join("damaged");
        WriteWholeFile(copy, Damaged(ReadWholeFile(good), c.damage));
        const FileCheck damagedCheck = CheckFile(copy);
        EXPECT_EQ(damagedCheck.format, c.format);
        EXPECT_EQ(damagedCheck.verdict, Verdict::kDamaged);
    }
}

// Formats that carry nothing to check, a file that is not there and a
// check stopped before it read anything know nothing.
TEST(FileVerdict, WhatCannotBeCheckedIsUnknown) {
    for (const char* sample : {"variants/wav/sox-pcm16.wav", "variants/bmp/imagemagick-bmp3-info-header.bmp",
                                "variants/missing.png"}) {
        SCOPED_TRACE(sample);
        const FileCheck check = CheckFile(SamplePath(sample));
        EXPECT_EQ(check.verdict, Verdict::kUnknown);
        EXPECT_EQ(check.format, "");
    }
    EXPECT_EQ(CheckFile(SamplePath("variants/png/imagemagick-rgb.png"), [] { return true; }).verdict,
              Verdict::kUnknown);
}

}  // namespace
}  // namespace korvane::verdict
