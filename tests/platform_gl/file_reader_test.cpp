/*
 * Tests readWholeFile and checkReadableFile on a fresh temporary folder holding a four-byte file,
 * an empty file, a subfolder and a FIFO. For every path both functions must give the same
 * FileReadE result. On failure the error reads path, colon, space, reason, and the byte buffer
 * stays empty. A limit below the file's length refuses the file, while a limit equal to it accepts
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_reader.h"

namespace {

class FileReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
        // then kept as the folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-reader-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::ofstream(folder_ / "text") << "four";
        std::ofstream(folder_ / "empty");
        std::filesystem::create_directory(folder_ / "folder");
        // The FIFO has no writer, so any open that waited for one would block.
        ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    }
    // remove_all deletes the folder with everything SetUp made in it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

// Each kind of path as the reader answers it. A FIFO without a writer must
// be refused at once, not waited on (the test would hang).
TEST_F(FileReaderTest, ReadsRegularFilesAndRefusesEverythingElseWithThePathAndWhy)
{
    struct CaseS {
        const char* name;
        std::uint64_t limit;
        FileReadE result;
        const char* reason;
    } cases[] = {
        {"text", FILE_READ_DEFAULT_LIMIT, FileReadE::Ok, ""},
        {"empty", FILE_READ_DEFAULT_LIMIT, FileReadE::Ok, ""},
        {"missing", FILE_READ_DEFAULT_LIMIT, FileReadE::NotFound, "No such file or directory"},
        {"missing/below", FILE_READ_DEFAULT_LIMIT, FileReadE::NotFound, "No such file or directory"},
        {"folder", FILE_READ_DEFAULT_LIMIT, FileReadE::NotRegularFile, "is not a regular file"},
        {"fifo", FILE_READ_DEFAULT_LIMIT, FileReadE::NotRegularFile, "is not a regular file"},
        {"text", 3, FileReadE::TooLarge, "is too large (4 bytes; at most 3 bytes are read)"},
        {"text", 4, FileReadE::Ok, ""},
    };
    // Limit 3 on the four-byte file gives TooLarge and names both numbers, while limit 4 succeeds,
    // so a file exactly at the limit is read.
    for (const CaseS& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        FileBytesC bytes;
        std::string error;
        EXPECT_EQ(readWholeFile(path(c.name), bytes, error, c.limit), c.result);
        EXPECT_EQ(checkReadableFile(path(c.name), error, c.limit), c.result);
        if (c.result == FileReadE::Ok) {
            EXPECT_TRUE(error.empty()) << error;
        } else {
            EXPECT_EQ(error, path(c.name) + ": " + c.reason);
            EXPECT_TRUE(bytes.empty());
        }
    }
}

TEST_F(FileReaderTest, TheBytesEndWithAZeroThatIsNotCounted)
{
    FileBytesC bytes;
    std::string error;
    ASSERT_EQ(readWholeFile(path("text"), bytes, error), FileReadE::Ok);
    // size() counts only the four characters, and the zero after them lets data() be read as a C
    // string.
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.data()), "four");
    std::vector<char> vector;
    // A std::vector<char> is also accepted, and an empty file leaves it empty.
    ASSERT_EQ(readWholeFile(path("empty"), vector, error), FileReadE::Ok);
    EXPECT_TRUE(vector.empty());
}

} // namespace
