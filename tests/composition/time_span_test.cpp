/*
 * Tests TimeSpanC, a time-sorted list of points stored relative to the segment's offset. Each
 * consecutive pair of points opens a half-open active span in the parent's time, and an unpaired
 * last point opens nothing. The tests also cover removal through an optional undo link and the
 * chunk layout written by save. They check how load handles chunk versions and point order, and
 * how duplicate, which copies points, differs from makeRestoreCopy, which shares them.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "composition/time_span.h"
#include "model_test_support.h"

namespace {

// The returned Owned handle destroys the segment when it leaves scope.
Owned<TimeSpanC> makeSegment(int32_t offset, const std::vector<int32_t>& points)
{
    Owned<TimeSpanC> segment = adopt(new TimeSpanC());
    for (int32_t time : points)
        segment->addPoint(time); // at offset 0, so stored times equal the given ones
    segment->setOffset(offset);
    return segment;
}

// Reads the times as stored, relative to the offset, unlike getPointTime, which adds the offset
// back.
std::vector<int32_t> storedTimes(const TimeSpanC& segment)
{
    std::vector<int32_t> times;
    for (int i = 0; i < segment.getPointCount(); ++i)
        times.push_back(segment.getPoint(i)->getTime());
    return times;
}

struct ActivityCase {
    int32_t offset;
    std::vector<int32_t> points;
    int32_t time;
    bool active;
};

class TimeSpanActivityTest : public testing::TestWithParam<ActivityCase> {};

TEST_P(TimeSpanActivityTest, ActiveInHalfOpenSpansOfConsecutivePairs)
{
    const ActivityCase& c = GetParam();
    // isActive takes a time in the parent's frame: offset 1000 with points 0 and 100 is active
    // from 1000 up to but not including 1100.
    EXPECT_EQ(makeSegment(c.offset, c.points)->isActive(c.time), c.active);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, TimeSpanActivityTest,
    testing::Values(
        // Points 0 and 100 moved by 1000.
        ActivityCase{1000, {0, 100}, 999, false}, ActivityCase{1000, {0, 100}, 1000, true},
        ActivityCase{1000, {0, 100}, 1099, true}, ActivityCase{1000, {0, 100}, 1100, false},
        ActivityCase{1000, {0, 100}, 50, false},
        // Two spans.
        ActivityCase{0, {0, 100, 200, 300}, 0, true}, ActivityCase{0, {0, 100, 200, 300}, 99, true},
        ActivityCase{0, {0, 100, 200, 300}, 100, false}, ActivityCase{0, {0, 100, 200, 300}, 150, false},
        ActivityCase{0, {0, 100, 200, 300}, 200, true}, ActivityCase{0, {0, 100, 200, 300}, 299, true},
        ActivityCase{0, {0, 100, 200, 300}, 300, false},
        // A point without partner opens nothing.
        ActivityCase{0, {0, 100, 200}, 50, true}, ActivityCase{0, {0, 100, 200}, 200, false},
        ActivityCase{0, {0, 100, 200}, 5000, false},
        // Fewer than two points: never active.
        ActivityCase{0, {}, 0, false}, ActivityCase{0, {0}, 0, false}, ActivityCase{0, {0}, 100, false},
        // Negative offsets and times.
        ActivityCase{-2000, {0, 3000}, -2000, true}, ActivityCase{-2000, {0, 3000}, 1000, false},
        ActivityCase{10000, {-5000, 5000}, 5000, true}, ActivityCase{10000, {-5000, 5000}, 15000, false}));

TEST(TimeSpanPoints, TimesAreStoredRelativeToTheOffset)
{
    Owned<TimeSpanC> segment = makeSegment(1000, {});
    // Stored as 1300 - 1000 = 300; addPoint converts from the parent's time.
    AnimKeyC* late = segment->addPoint(1300);
    AnimKeyC* early = segment->addPoint(1100);
    EXPECT_EQ(late->getTime(), 300);
    EXPECT_EQ(late->getChannelCount(), 0);
    EXPECT_EQ(storedTimes(*segment), (std::vector<int32_t>{100, 300}));
    // The earlier point sorts first and its time comes back as 100 + 1000.
    EXPECT_EQ(segment->getPointTime(0), 1100);
    EXPECT_EQ(segment->findPointAtTime(1300), late);
    // findPointAtTime also takes the parent's time, so the stored value 300 matches nothing.
    EXPECT_EQ(segment->findPointAtTime(300), nullptr);

    // Moving a point past another re-sorts the list.
    segment->setPointTime(0, 1500);
    // Point 0 (early) now stores 1500 - 1000 = 500, which sorts it after late's 300.
    EXPECT_EQ(segment->getPoint(1), early);
    EXPECT_EQ(storedTimes(*segment), (std::vector<int32_t>{300, 500}));

    // Moving the segment moves every point.
    segment->setOffset(0);
    // The stored 500 is unchanged, so with offset 0 the parent's time is also 500.
    EXPECT_EQ(segment->getPointTime(1), 500);
}

TEST(TimeSpanPoints, RemovedPointGoesToTheUndoRecordWhenOneIsInstalled)
{
    Owned<TimeSpanC> segment = makeSegment(0, {0, 100, 200});
    AnimKeyC* middle = segment->getPoint(1);
    RecordingUndo undo;
    // With a link installed, removePoint hands the point to it instead of releasing it.
    segment->setUndoLink(&undo);
    segment->removePoint(1);
    ASSERT_EQ(undo.removed.size(), 1u);
    EXPECT_EQ(undo.removed[0].get(), middle);
    segment->setUndoLink(nullptr);

    // Without a record the point is released (the leak checker watches).
    segment->removePoint(0);
    // Index 5 is out of range for the two remaining points, and the list stays as it was.
    segment->removePoint(5);
    EXPECT_EQ(storedTimes(*segment), (std::vector<int32_t>{200}));
}

TEST(TimeSpanChunks, SavedLayoutIsOffsetChunkThenOneKeyRecordPerPoint)
{
    Owned<TimeSpanC> segment = makeSegment(-7, {5});
    segment->getPoint(0)->setFlags(KEY_SELECTED | KEY_SMOOTH);
    const auto bytes = writeDocument([&](ChunkWriterC& w) { segment->save(w); }, true);

    // A chunk header here is three 32-bit words: id, version and a size that includes the header,
    // so 16 = 12 + the 4-byte offset.
    size_t at = TEST_CONTENT_OFFSET;
    EXPECT_EQ(u32At(bytes, at), 0x1000u);
    EXPECT_EQ(u32At(bytes, at + 4), 2u);
    EXPECT_EQ(u32At(bytes, at + 8), 16u);
    EXPECT_EQ(static_cast<int32_t>(u32At(bytes, at + 12)), -7);
    at += 16;
    EXPECT_EQ(u32At(bytes, at), 0x2000u);
    EXPECT_EQ(u32At(bytes, at + 4), 2u);
    // Record version, no channels, time, flags without the selection bit, five shape numbers.
    EXPECT_EQ(u32At(bytes, at + 8), 12u + 1 + 1 + 4 + 1 + 5 * 4);
    EXPECT_EQ(bytes[at + 12], 1);
    EXPECT_EQ(bytes[at + 13], 0);
    EXPECT_EQ(u32At(bytes, at + 14), 5u);
    // KEY_SELECTED is not saved; only KEY_SMOOTH reaches the file.
    EXPECT_EQ(bytes[at + 18], KEY_SMOOTH);
    // The point chunk is 12 + 1 + 1 + 4 + 1 + 20 = 39 bytes and ends the document.
    EXPECT_EQ(bytes.size(), at + 39);
}

struct StoredSegmentCase {
    const char* what;
    std::function<void(ChunkWriterC&)> write;
    int32_t offset;
    std::vector<int32_t> times;
};

// The chunk version is a parameter so cases can store old or unknown point versions.
void writePoint(ChunkWriterC& w, int32_t time, uint32_t version = 2)
{
    AnimKeyC point(0);
    point.setTime(time);
    w.beginChunk(0x2000, version);
    point.save(w);
    w.endChunk();
}

class TimeSpanLoadTest : public testing::TestWithParam<StoredSegmentCase> {};

TEST_P(TimeSpanLoadTest, ReadsOffsetAndPoints)
{
    const StoredSegmentCase& c = GetParam();
    Owned<TimeSpanC> segment = makeSegment(0, {});
    DocumentReader document;
    // A load result of 0 counts as success.
    ASSERT_EQ(document.load(writeDocument(c.write), [&](ChunkReaderC& r) { return segment->load(r); }), 0);
    EXPECT_EQ(segment->getOffset(), c.offset);
    EXPECT_EQ(storedTimes(*segment), c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TimeSpanLoadTest,
    testing::Values(
        StoredSegmentCase{"current header",
                          [](ChunkWriterC& w) {
                              w.beginChunk(0x1000, 2);
                              w.writeI32(1000);
                              w.endChunk();
                              writePoint(w, 0);
                              writePoint(w, 100);
                          },
                          1000,
                          {0, 100}},
        StoredSegmentCase{"older header with a second word",
                          [](ChunkWriterC& w) {
                              w.beginChunk(0x1000, 1);
                              w.writeI32(-300);
                              // Version 1 headers carry this extra word, which load must step over
                              // while still reading the offset.
                              w.writeI32(0x7777);
                              w.endChunk();
                              writePoint(w, 20, 1);
                          },
                          -300,
                          {20}},
        StoredSegmentCase{"header of an unknown version is skipped",
                          [](ChunkWriterC& w) {
                              // The whole header is ignored, so the offset keeps the 0 from
                              // makeSegment.
                              w.beginChunk(0x1000, 3);
                              w.writeI32(1000);
                              w.endChunk();
                              writePoint(w, 20);
                          },
                          0,
                          {20}},
        StoredSegmentCase{"points stored out of order are sorted",
                          [](ChunkWriterC& w) {
                              writePoint(w, 300);
                              writePoint(w, -5);
                              // A version 1 point chunk is read alongside version 2 ones, and load
                              // sorts all three by time.
                              writePoint(w, 100, 1);
                          },
                          0,
                          {-5, 100, 300}},
        StoredSegmentCase{"point chunks of an unknown version are skipped",
                          [](ChunkWriterC& w) {
                              // The version 3 point is dropped, yet the following chunk is still
                              // read, so skipping steps over the whole chunk.
                              writePoint(w, 300, 3);
                              writePoint(w, 10);
                          },
                          0,
                          {10}},
        StoredSegmentCase{"empty segment", [](ChunkWriterC&) {}, 0, {}}));

TEST(TimeSpanCopy, CopyDuplicatesPointsAndRestoreCopySharesThem)
{
    Owned<TimeSpanC> source = makeSegment(40, {0, 100});
    // duplicate returns the base type, hence the cast before adopt.
    Owned<TimeSpanC> copy = adopt(static_cast<TimeSpanC*>(source->duplicate()));
    EXPECT_EQ(copy->getOffset(), 40);
    // Distinct point objects, so the change below leaves the source's times alone.
    EXPECT_NE(copy->getPoint(0), source->getPoint(0));
    copy->setPointTime(0, 1000);
    EXPECT_EQ(storedTimes(*source), (std::vector<int32_t>{0, 100}));

    {
        // The inner scope destroys the restore copy before the last check, which confirms the
        // source's shared points still hold 0 and 100.
        Owned<TimeSpanC> restoreCopy = adopt(static_cast<TimeSpanC*>(source->makeRestoreCopy()));
        EXPECT_EQ(restoreCopy->getPoint(1), source->getPoint(1));
        EXPECT_EQ(restoreCopy->getOffset(), 40);
    }
    EXPECT_EQ(storedTimes(*source), (std::vector<int32_t>{0, 100}));
}

} // namespace
