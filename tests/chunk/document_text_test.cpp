/*
 * Checks the conversion between stored single-byte document text and UTF-8. Every nonzero byte
 * must survive a round trip, a table of Windows-1252 cases must convert exactly both ways, and
 * UTF-8 with no stored byte must be refused, naming the character at fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "chunk/document_text.h"

namespace {

TEST(DocumentText, EveryByteRoundTripsThroughUtf8)
{
    // Byte 0 is not part of the loop, so the round trip covers bytes 1 to 255.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string stored(1, static_cast<char>(byte));
        const std::string shown = documentTextToUtf8(stored);
        const auto back = utf8ToDocumentText(shown);
        ASSERT_TRUE(back.has_value()) << "byte " << byte;
        EXPECT_EQ(*back, stored) << "byte " << byte;
    }
}

// One stored byte string and the UTF-8 string it must convert to and from; the empty case checks
// that nothing maps to nothing.
struct MappingCase {
    const char* stored;
    const char* utf8;
};

class DocumentTextMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DocumentTextMapping, ConvertsBothWays)
{
    EXPECT_EQ(documentTextToUtf8(GetParam().stored), GetParam().utf8);
    EXPECT_EQ(utf8ToDocumentText(GetParam().utf8), std::string(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(
    Windows1252, DocumentTextMapping,
    ::testing::Values(MappingCase{"plain ASCII", "plain ASCII"}, MappingCase{"Caf\xE9", "Caf\u00E9"},
                      MappingCase{"\x80 5", "\u20AC 5"}, MappingCase{"\x85", "\u2026"},
                      MappingCase{"\x9F", "\u0178"}, MappingCase{"\xA0\xFF", "\u00A0\u00FF"},
                      // Undefined in the code page: kept as the C1 control of that number.
                      MappingCase{"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
                      MappingCase{"", ""}));

struct RefusedCase {
    const char* name;
    std::string utf8;
    char32_t reported;
};

class DocumentTextRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DocumentTextRefused, NamesTheCharacter)
{
    // Starts at 0 so the check proves the refusal wrote the character: the code point itself for
    // valid UTF-8 with no byte, U+FFFD for malformed input.
    char32_t reported = 0;
    EXPECT_FALSE(utf8ToDocumentText(GetParam().utf8, &reported).has_value());
    EXPECT_EQ(reported, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    NotStorable, DocumentTextRefused,
    ::testing::Values(RefusedCase{"CheckMark", "ok \u2713", U'\u2713'},
                      RefusedCase{"Emoji", "\U0001F600", U'\U0001F600'},
                      // 0x80 holds the euro sign, so U+0080 has no byte.
                      RefusedCase{"C1WithoutByte", "\u0080", U'\u0080'},
                      RefusedCase{"LoneContinuation", "\x80", U'\uFFFD'},
                      RefusedCase{"Truncated", "\xC3", U'\uFFFD'},
                      RefusedCase{"Overlong", "\xC0\xAF", U'\uFFFD'},
                      RefusedCase{"Surrogate", "\xED\xA0\x80", U'\uFFFD'}),
    [](const testing::TestParamInfo<RefusedCase>& refused) { return std::string(refused.param.name); });

} // namespace
