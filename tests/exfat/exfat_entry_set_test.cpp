// The exFAT directory parser on entry sets built here: whole sets are
// found live or deleted, with their name, cluster, length and checksum; what
// forms no whole set is passed over without hiding the sets after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exfat/exfat_entry_set.h"
#include "platform/little_endian.h"
#include "set_checksum.h"

namespace korvane::exfat {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A live set: file entry, stream extension, name entries of 15 units; its
// checksum computed as a volume's driver computes it.
Bytes LiveSet(const std::u16string& name, std::uint32_t firstCluster, std::uint64_t length,
              bool folder = false) {
    const std::size_t nameEntries = (name.size() + 14) / 15;
    Bytes set((2 + nameEntries) * kEntryBytes);
    set[0] = 0x85;
    set[1] = static_cast<std::uint8_t>(1 + nameEntries);
    platform::StoreLe16(&set[4], folder ? 0x10 : 0x20);
    set[32] = 0xC0;
    set[33] = 0x03;
    set[35] = static_cast<std::uint8_t>(name.size());
    platform::StoreLe32(&set[32 + 20], firstCluster);
    platform::StoreLe64(&set[32 + 24], length);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::size_t entry = 2 + i / 15;
        set[entry * kEntryBytes] = 0xC1;
        platform::StoreLe16(&set[entry * kEntryBytes + 2 + i % 15 * 2], name[i]);
    }
    platform::StoreLe16(&set[2], test::SetChecksum(set));
    return set;
}

Bytes Deleted(Bytes set) {
    for (std::size_t at = 0; at < set.size(); at += kEntryBytes) set[at] &= 0x7F;
    return set;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::vector<EntrySet> Parsed(const Bytes& bytes, bool* ended = nullptr) {
    std::vector<EntrySet> sets;
    const bool goesOn = ParseEntrySets(bytes, [&](const EntrySet& set) { sets.push_back(set); });
    if (ended != nullptr) *ended = !goesOn;
    return sets;
}

TEST(ExFatEntrySet, LiveAndDeletedSetsKeepTheirFieldsAndChecksum) {
    const std::u16string longName = u"Ünïcödé 日本語 — очень длинное имя файла.txt";
    const Bytes bytes = Joined({LiveSet(u"a.jpg", 7, 1000), Deleted(LiveSet(longName, 9, 5000)),
                                LiveSet(u"DCIM", 4, 4096, true)});
    const std::vector<EntrySet> sets = Parsed(bytes);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "a.jpg");
    EXPECT_FALSE(sets[0].deleted);
    EXPECT_EQ(sets[0].firstCluster, 7u);
    EXPECT_EQ(sets[0].dataLength, 1000u);
    EXPECT_TRUE(sets[0].noFatChain);
    EXPECT_EQ(sets[1].name, "Ünïcödé 日本語 — очень длинное имя файла.txt");
    EXPECT_TRUE(sets[1].deleted);
    EXPECT_EQ(sets[1].offset, 3 * kEntryBytes);
    EXPECT_EQ(sets[1].streamOffset, 4 * kEntryBytes);
    EXPECT_TRUE(sets[2].isFolder);
    for (const EntrySet& set : sets) EXPECT_TRUE(set.checksumMatches) << set.name;
}

TEST(ExFatEntrySet, AChangedByteFailsTheChecksum) {
    Bytes set = Deleted(LiveSet(u"broken.txt", 12, 5001));
    set[8] ^= 0x5A;  // the creation time
    const std::vector<EntrySet> sets = Parsed(set);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_FALSE(sets[0].checksumMatches);
}

TEST(ExFatEntrySet, WhatFormsNoWholeSetIsPassedOver) {
    Bytes mixedStates = LiveSet(u"mixed.txt", 5, 10);
    mixedStates[64] &= 0x7F;  // a name entry of the other in-use state
    Bytes noStream = LiveSet(u"nostream.txt", 5, 10);
    noStream[32] = 0xC1;
    Bytes shortOfNames = LiveSet(u"a-name-longer-than-fifteen.txt", 5, 10);
    shortOfNames[1] = 2;  // one name entry for a name that needs two
    Bytes leftoverName(kEntryBytes);
    leftoverName[0] = 0x41;
    const Bytes cut = LiveSet(u"cut.txt", 5, 10);
    const struct {
        const char* name;
        Bytes bad;
    } cases[] = {
        {"entries of both in-use states", mixedStates},
        {"no stream extension after the file entry", noStream},
        {"fewer name entries than the name needs", shortOfNames},
        {"a name entry without its set", leftoverName},
    };
    for (const auto& c : cases) {
        const std::vector<EntrySet> sets = Parsed(Joined({c.bad, LiveSet(u"after.txt", 8, 20)}));
        ASSERT_FALSE(sets.empty()) << c.name;
        EXPECT_EQ(sets.back().name, "after.txt") << c.name;
        EXPECT_EQ(sets.size(), 1u) << c.name;
    }
    // A set cut by the end of the bytes is not read past them.
    EXPECT_TRUE(Parsed(Bytes(cut.begin(), cut.end() - kEntryBytes)).empty());
}

TEST(ExFatEntrySet, TheEndOfDirectoryEntryEndsTheParse) {
    bool ended = false;
    const Bytes bytes =
        Joined({LiveSet(u"before.txt", 5, 10), Bytes(kEntryBytes), LiveSet(u"after.txt", 6, 10)});
    const std::vector<EntrySet> sets = Parsed(bytes, &ended);
    EXPECT_TRUE(ended);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "before.txt");
    Parsed(LiveSet(u"alone.txt", 5, 10), &ended);
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace korvane::exfat
