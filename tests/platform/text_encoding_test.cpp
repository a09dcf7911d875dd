/*
 * Checks conversion between UTF-8 and UTF-16, decoding of UTF-16 from little-endian bytes,
 * truncation that respects character boundaries, and decoding of code page 437. Malformed input is
 * expected to become U+FFFD, not an error.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace korvane::platform {
namespace {

TEST(TextEncoding, RoundTripsBetweenUtf8AndUtf16) {
    const std::string text = "Résumé – 写真 😀.jpg";
    const std::u16string wide = Utf8ToUtf16(text);
    // The UTF-16 length computed from the UTF-8 text must equal the size of the converted string.
    EXPECT_EQ(wide.size(), Utf16Length(text));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // The emoji takes a surrogate pair.
    EXPECT_EQ(Utf16Length("😀"), 2u);
}

TEST(TextEncoding, ReplacesMalformedInputInsteadOfFailing) {
    // A lone high surrogate followed by an ordinary unit becomes the three UTF-8 bytes of U+FFFD.
    // The literal is split so that "b" is not read as another hex digit of the \xBD escape.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t{0xD800}, u'b'}), "a\xEF\xBF\xBD" "b");
    // A low surrogate with no high surrogate before it is replaced as well.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xDC00}}), "\xEF\xBF\xBD");
    // A truncated sequence, a stray continuation byte and an overlong "/".
    EXPECT_EQ(Utf8ToUtf16("\xE6\x97"), (std::u16string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf8ToUtf16("\x80" "a"), (std::u16string{0xFFFD, u'a'}));
    // The overlong pair gives one replacement for each of its bytes, not one for the whole
    // sequence.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));
}

TEST(TextEncoding, DecodesLittleEndianUnitsFromBytes) {
    // The eight bytes are four little-endian units: 'A', the surrogate pair D83D DE00 for the
    // emoji, and 00E9. The count passed is therefore in units, not bytes.
    const std::uint8_t bytes[] = {'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0xE9, 0};
    EXPECT_EQ(Utf16LeToUtf8(bytes, 4), "A😀é");
}

TEST(TextEncoding, TruncatesOnCharacterBoundaries) {
    EXPECT_EQ(TruncateUtf8("abc", 5), "abc");
    // 写 takes three UTF-8 bytes, so a capacity of 4 holds only "ab", while 5 holds all five bytes.
    EXPECT_EQ(TruncateUtf8("ab写", 4), "ab");
    EXPECT_EQ(TruncateUtf8("ab写", 5), "ab写");
    EXPECT_EQ(TruncateUtf8("写", 0), "");
    // Capacities counted in wide characters: the emoji needs two units.
    EXPECT_EQ(TruncateUtf16Units("ab写", 2), "ab");
    // "a" plus the emoji would need three units, so the whole pair is dropped rather than half of
    // it.
    EXPECT_EQ(TruncateUtf16Units("a😀b", 2), "a");
    EXPECT_EQ(TruncateUtf16Units("a😀b", 3), "a😀");
    EXPECT_EQ(TruncateUtf16Units("abc", 10), "abc");
}

TEST(TextEncoding, DecodesCodePage437) {
    EXPECT_EQ(Cp437ToUtf8("CAF\x90"), "CAFÉ");
    EXPECT_EQ(Cp437ToUtf8("\x81\xE1\xFF"), "üß\u00A0");
    EXPECT_EQ(Cp437ToUtf8("README.TXT"), "README.TXT");
}

}  // namespace
}  // namespace korvane::platform
