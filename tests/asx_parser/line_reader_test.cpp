#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "asx/parser/line_reader.h"
#include "asx/parser/line_scan.h"
#include "parser_test_support.h"

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    AsxLineReaderC reader(textOf(text));
    std::vector<std::string> lines;
    while (reader.readLine())
        lines.emplace_back(reader.line());
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(AsxLines, LineEnds)
{
    const std::vector<LineCase> cases = {
        // The carriage return stays; the line feed after it opens the next line.
        {"crlf", "a\r\nb\r\n", {"a\r", "\nb\r", "\n"}},
        {"cr only", "a\rb\r", {"a\r", "b\r"}},
        {"lf only", "a\nb\n", {"a\n", "b\n"}},
        {"lf then cr", "a\n\rb", {"a\n", "\r", "b"}},
        {"no end", "a b", {"a b"}},
        {"empty", "", {}},
        // Everything from a NUL on is invisible, but the line still ends at
        // its own end.
        {"nul", std::string("ab\0cd\ne", 7), {"ab", "e"}},
        {"utf-16 le", std::string("\xFF\xFE*\0A\0\r\0\n\0B\0", 12), {"*A\r", "\nB"}},
        {"utf-16 be", std::string("\xFE\xFF\0*\0\xE9\x01\x00\0\n", 10), {"*\xE9?\n"}},
        {"utf-8 mark", "\xEF\xBB\xBF*A\n", {"*A\n"}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(linesOf(c.text), c.lines) << c.name;

    // Long lines come in pieces of 1000 characters.
    std::string text(2500, 'x');
    std::vector<std::string> pieces = linesOf(text);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 1000u);
    EXPECT_EQ(pieces[2].size(), 500u);
    text.assign(999, 'x');
    text += "\r\ny";
    pieces = linesOf(text);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 1000u);
    EXPECT_EQ(pieces[1], "\ny");
}

TEST(AsxLines, KeywordsBlocksAndQuotes)
{
    const std::string text = "\t*NODE_NAME \"Box 01\" {\r  }  \r*X (\"a\", \"b\") \"open\r";
    AsxLineReaderC reader(text);
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.keyword(), "*NODE_NAME");
    EXPECT_TRUE(reader.opensBlock());
    EXPECT_FALSE(reader.closesBlock());
    EXPECT_EQ(reader.quoted(), "Box 01");
    ASSERT_TRUE(reader.readLine());
    EXPECT_TRUE(reader.closesBlock());
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.parenthesised(), "\"a\", \"b\"");
    EXPECT_EQ(reader.quoted(), "a");
    // An unclosed quote runs to the end of the line, its line end left out.
    EXPECT_EQ(AsxLineReaderC::delimited("*A \"open\r", '"', '"'), "open");
    EXPECT_EQ(AsxLineReaderC::delimited("*A none", '"', '"'), "");
    EXPECT_FALSE(reader.readLine());
    EXPECT_EQ(reader.keyword(), "");

    const std::string token(600, 'k');
    AsxLineReaderC longToken(token);
    ASSERT_TRUE(longToken.readLine());
    EXPECT_EQ(longToken.keyword().size(), AsxLineReaderC::MAX_KEYWORD);
}

struct ScanCase {
    const char* line;
    int count;
    int32_t time;
    std::vector<float> values;
};

// "%*s %d %f %f %f" as scanf would read it.
TEST(AsxScan, KeyFormat)
{
    const float inf = std::numeric_limits<float>::infinity();
    const ScanCase cases[] = {
        {"*K 10 1.5 -2 3e2", 4, 10, {1.5f, -2.0f, 300.0f}},
        {"*K\t-7\t+.5\t0x1p3\t1", 4, -7, {0.5f, 8.0f, 1.0f}},
        {"*K 4 1 2", 3, 4, {1.0f, 2.0f, 0.0f}},
        {"*K 4 1 x 3", 2, 4, {1.0f, 0.0f, 0.0f}},
        {"*K 1.9 2", 3, 1, {0.9f, 2.0f, 0.0f}},
        {"*K", 0, 0, {0.0f, 0.0f, 0.0f}},
        {"*K x 1", 0, 0, {0.0f, 0.0f, 0.0f}},
        {"*K 99999999999 1e39 -1e39 inf", 4, std::numeric_limits<int32_t>::max(), {inf, -inf, inf}},
        {"*K -99999999999 +-1", 1, std::numeric_limits<int32_t>::min(), {0.0f, 0.0f, 0.0f}},
    };
    for (const ScanCase& c : cases) {
        int32_t time = 0;
        float v[3] = {};
        AsxScanC scan(c.line);
        scan.skipToken().read(time).read(v, 3);
        EXPECT_EQ(scan.count(), c.count) << c.line;
        EXPECT_EQ(time, c.time) << c.line;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v[i], c.values[static_cast<size_t>(i)]) << c.line << " value " << i;
    }
    float nan = 0.0f;
    EXPECT_EQ(AsxScanC("nan").read(nan).count(), 1);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(asxAtoi("1.5"), 1);
    EXPECT_EQ(asxAtoi("x"), 0);
    EXPECT_EQ(asxAtof("-2.25abc"), -2.25f);
}

} // namespace

namespace {

// Short decimals take a quicker path than the general conversion; both must
// give the same floats.
TEST(AsxScan, DecimalsAsTheLibraryReadsThem)
{
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    char number[64];
    for (int i = 0; i < 200000; ++i) {
        const unsigned whole = next() % 100000u;
        const int decimals = static_cast<int>(next() % 9);
        unsigned scale = 1;
        for (int d = 0; d < decimals; ++d)
            scale *= 10;
        const char* sign = (next() & 1) ? "-" : "";
        if (decimals == 0)
            std::snprintf(number, sizeof number, "%s%u", sign, whole);
        else
            std::snprintf(number, sizeof number, "%s%u.%0*u", sign, whole, decimals, next() % scale);
        float parsed = 0.0f;
        ASSERT_EQ(AsxScanC(number).read(parsed).count(), 1) << number;
        ASSERT_EQ(parsed, std::strtof(number, nullptr)) << number;
    }
    // Around the quick path's limits: nine digits, a mantissa of 2^24, digits
    // that would overflow it; each followed by a second value that must
    // still be found where the first one ended.
    for (const char* text : {"16777216", "16777217", "1.6777217", "999999999", "9999999999", "0000000000.5",
                             "4294967296.5", "42949672.965", "5.", ".5", "00.000000001", "123456789.0"}) {
        float values[2] = {};
        const std::string line = std::string(text) + " 7";
        ASSERT_EQ(AsxScanC(line).read(values, 2).count(), 2) << text;
        EXPECT_EQ(values[0], std::strtof(text, nullptr)) << text;
        EXPECT_EQ(values[1], 7.0f) << text;
    }
}

// Line ends and keyword ends are found several bytes at a time: every end
// byte at every place in a word, and bytes that look like ends to a word's
// arithmetic (0x01 beside a NUL, bytes from 0x80).
TEST(AsxLines, EndsAtEveryOffset)
{
    for (size_t offset = 0; offset < 20; ++offset) {
        const std::string head(offset, 'x');
        const std::vector<LineCase> cases = {
            {"lf", head + "\nab", {head + "\n", "ab"}},
            {"cr", head + "\rab", {head + "\r", "ab"}},
            {"crlf", head + "\r\nab", {head + "\r", "\nab"}},
            {"nul", head + std::string("\0\x01\r\x01", 4) + "\nab", {head, "\x01\n", "ab"}},
            {"high bytes", head + "\x80\xff\x01\x7f\nab", {head + "\x80\xff\x01\x7f\n", "ab"}},
        };
        for (const LineCase& c : cases)
            EXPECT_EQ(linesOf(c.text), c.lines) << c.name << " at " << offset;

        // Control characters other than spaces belong to the keyword.
        for (const char* tail : {" v", "\tv", "\x01v", "\x80v", "{"}) {
            const std::string line = "\t" + head + "*K" + tail + "\n";
            AsxLineReaderC reader(line);
            ASSERT_TRUE(reader.readLine());
            const bool space = tail[0] == ' ' || tail[0] == '\t';
            EXPECT_EQ(reader.keyword(), head + "*K" + (space ? "" : std::string(tail))) << offset << tail;
            EXPECT_EQ(reader.values(), space ? std::string(tail) + "\n" : "\n") << offset << tail;
        }
    }
}

} // namespace

namespace {

struct ReadS {
    std::vector<std::string> lines;
    std::vector<int64_t> numbers;
    int64_t openBlocks = 0;
};

ReadS readAll(AsxLineReaderC& reader)
{
    ReadS read;
    while (reader.readLine()) {
        read.lines.emplace_back(reader.line());
        read.numbers.push_back(reader.lineNumber());
    }
    read.openBlocks = reader.openBlocks();
    return read;
}

// A file is read through a window that moves along it; every line, cut
// wherever the window ends, reads as from the whole text in memory.
TEST(AsxLines, WindowReadsAsTheWholeText)
{
    std::string mixed = "\xEF\xBB\xBF*3DSMAX_ASCIIEXPORT 200\r\n";
    for (int i = 0; i < 400; ++i) {
        mixed += "*LINE ";
        mixed += std::to_string(i);
        mixed += i % 3 == 0 ? " {" : "";
        mixed += i % 5 == 0 ? "\r\n" : i % 7 ? "\n" : "\r";
        if (i % 37 == 0) {
            mixed.append(1500, 'x');
            mixed += '\n';
        }
        if (i % 41 == 0) {
            mixed.append("a\0b\0c", 5);
            mixed += "\r\n";
        }
    }
    std::string ends(5000, '\r');
    ends.append(5000, '\n');
    const std::string texts[] = {mixed, std::string(9000, '{'), ends, ""};
    for (const std::string& text : texts) {
        AsxLineReaderC whole(textOf(text));
        const ReadS expected = readAll(whole);
        for (size_t window : {size_t{1}, size_t{2001}, size_t{2500}, size_t{4096}}) {
            SCOPED_TRACE(window);
            size_t at = 0;
            // A source that gives a few bytes at a time, as a pipe would.
            AsxLineReaderC windowed(
                [&](char* into, size_t most) {
                    const size_t given = std::min({most, text.size() - at, size_t{777}});
                    std::copy_n(text.data() + at, given, into);
                    at += given;
                    return given;
                },
                text.size(), window);
            const ReadS read = readAll(windowed);
            EXPECT_EQ(read.lines, expected.lines);
            EXPECT_EQ(read.numbers, expected.numbers);
            EXPECT_EQ(read.openBlocks, expected.openBlocks);
        }
    }
}

} // namespace
