/*
 * Checks findResource on the data files embedded in the test program. Each resource holds exactly
 * the file's bytes, followed by a zero that size does not count. Lookup ignores the case of type
 * and name and takes a number as the name. An unknown or near-miss name or type, an empty name, or
 * a null type or name gives a null pointer and size 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources.h"

// This program embeds tests/platform_gl/data/greeting.txt as TXT "greeting"
// and data/bytes.bin as BITMAP 119 (see tests/CMakeLists.txt).
namespace {

// Reads a data file whole in binary mode. A file that cannot be opened gives an empty vector,
// which the test asserts against.
std::vector<unsigned char> fileBytes(const std::string& name)
{
    // Appended, not a chain of +: GCC 12 warns falsely about the chain.
    std::string path(ZX_PLATFORM_GL_DATA_DIR "/");
    path.append(name);
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies size bytes from the resource, so the trailing zero is left out.
std::vector<unsigned char> resourceBytes(const ResourceS& resource)
{
    auto* begin = static_cast<const unsigned char*>(resource.data);
    return {begin, begin + resource.size};
}

TEST(EmbeddedResources, HoldTheFilesBytes)
{
    struct CaseS {
        ResourceS resource;
        const char* file;
    } cases[] = {
        {findResource("TXT", "greeting"), "greeting.txt"},
        {findResource("BITMAP", "119"), "bytes.bin"},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<unsigned char> expected = fileBytes(c.file);
        ASSERT_FALSE(expected.empty());
        ASSERT_NE(c.resource.data, nullptr);
        EXPECT_EQ(c.resource.size, expected.size());
        EXPECT_EQ(resourceBytes(c.resource), expected);
        // Reads one byte past size, which must be the terminating zero.
        EXPECT_EQ(static_cast<const unsigned char*>(c.resource.data)[c.resource.size], 0) << "zero after the end";
    }
}

TEST(EmbeddedResources, LookupIgnoresCaseAndAcceptsNumbers)
{
    ResourceS exact = findResource("BITMAP", "119");
    // The number 119 finds the same entry as the string "119", with the same pointer and size.
    ResourceS numbered = findResource("bitmap", 119);
    ResourceS mixedCase = findResource("txt", "GREETING");
    EXPECT_EQ(numbered.data, exact.data);
    EXPECT_EQ(numbered.size, exact.size);
    EXPECT_EQ(mixedCase.data, findResource("TXT", "greeting").data);
}

TEST(EmbeddedResources, MissingOnesAreNullAndEmpty)
{
    // The cases are near misses: a longer or shorter name, the next number, an unknown type, an
    // empty name, and a null type or name.
    struct CaseS {
        const char* type;
        const char* name;
    } cases[] = {{"TXT", "greetings"}, {"TXT", "greetin"}, {"BITMAP", "120"}, {"MP3", "greeting"},
                 {"TXT", ""},          {nullptr, "greeting"}, {"TXT", nullptr}};
    for (const CaseS& c : cases) {
        ResourceS missing = findResource(c.type, c.name);
        EXPECT_EQ(missing.data, nullptr);
        EXPECT_EQ(missing.size, 0u);
    }
}

} // namespace
