// Texts from devices: valid UTF-8 as it is, every other byte as Latin-1, never "�".
#include "panel/device_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

// Feeds DeviceText a table of byte strings and compares what it returns with the UTF-16 text
// expected. Bytes that make up a valid UTF-8 sequence become one character, while a byte outside
// such a sequence becomes the Latin-1 character of its own value. For example E2 82 followed by x
// lacks its third byte, so it shows as U+00E2, U+0082 and x.
TEST(DeviceText, Utf8WhereValidLatin1ForEveryOtherByte) {
    // A literal is split where a hex digit follows an escape, because "\x9Fe" would be read as one
    // escape. The last row needs the s suffix to keep its embedded zero.
    const struct {
        const char* what;
        std::string bytes;
        std::u16string shown;
    } cases[] = {
        {"plain ASCII", "Temp 21", u"Temp 21"},
        {"empty", "", u""},
        {"UTF-8 two bytes",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         u"Größe"},
        {"UTF-8 three bytes", "\xE2\x82\xAC 5", u"€ 5"},
        {"UTF-8 four bytes", "\xF0\x9F\x99\x82", u"\U0001F642"},
        {"Latin-1 letters",
         "Gr\xF6\xDF"
         "e",
         u"Größe"},
        {"Latin-1 degree sign",
         "21\xB0"
         "C",
         u"21°C"},
        {"mixed in one text", "\xC3\xA4 \xE4", u"ä ä"},
        {"lead byte at the end", "abc\xC3", u"abcÃ"},
        {"lead byte before ASCII",
         "\xC3"
         "A",
         u"ÃA"},
        {"stray continuation",
         "\x80"
         "x",
         u"\x0080"
         u"x"},
        {"overlong slash", "\xC0\xAF", u"À¯"},
        {"surrogate half", "\xED\xA0\x80", u"í\x00A0\x0080"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"ô\x0090\x0080\x0080"},
        {"cut three-byte sequence",
         "\xE2\x82"
         "x",
         u"â\x0082"
         u"x"},
        {"control characters stay", "a\0b\x7F"s, u"a\0b\x007F"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = DeviceText(c.bytes);
        EXPECT_EQ(shown, QString::fromStdU16String(c.shown));
        EXPECT_FALSE(shown.contains(QChar(0xFFFD)));
    }
}

} // namespace
