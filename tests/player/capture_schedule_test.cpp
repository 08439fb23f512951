/*
 * Checks the capture timing rules and how the output path picks a capture kind. CaptureScheduleS
 * turns a frame index into a millisecond time and a tick at a given frame rate, counts the frames
 * between a start time and an optional end time, and says whether a frame is due. captureKind
 * decides between numbered frames and video from the output path alone. In these cases 1000 ms is
 * 2048 ticks, so frame 3 at 30 fps is 100 ms and 204.8 ticks, truncated to 204.
 */
#include <gtest/gtest.h>

#include "player/capture.h"
#include "player/capture_output.h"

namespace {

// Passing toMs as -1 means no end time, so the frames run to the length.
CaptureScheduleS schedule(int fps, int32_t length, int64_t fromMs = 0, int64_t toMs = -1)
{
    CaptureScheduleS s;
    s.fps = fps;
    s.length = length;
    s.fromMs = fromMs;
    s.toMs = toMs;
    return s;
}

TEST(CaptureSchedule, FrameTimesAreExactMillisecondsConvertedAsTheLoopDoes)
{
    const CaptureScheduleS at30 = schedule(30, 20480);
    EXPECT_EQ(at30.timeOf(3), 100) << "no 99.999 from floating point";
    EXPECT_EQ(at30.tickOf(3), 204);
    EXPECT_EQ(at30.timeOf(30), 1000);
    EXPECT_EQ(at30.tickOf(30), 2048);
    const CaptureScheduleS at7 = schedule(7, 20480, 250);
    EXPECT_EQ(at7.timeOf(0), 250);
    EXPECT_EQ(at7.timeOf(3), 678) << "250 + 428.57 truncated";
}

TEST(CaptureSchedule, FramesRunToTheLengthIncludedOrStopBeforeTheEndTime)
{
    struct Case {
        const char* what;
        CaptureScheduleS schedule;
        int64_t frames;
    };
    // Length 2048 is one second. At 30 fps, frames 0 to 30 fall on or before it, which gives 31.
    // Starting at 500 ms, frames 0 to 15 fall at 500 to 1000 ms, which gives 16. Length 20480 at 1
    // fps covers 0 to 10 s, which gives 11.
    const Case cases[] = {
        {"one second at 30 fps, the frame at the length included", schedule(30, 2048), 31},
        {"an end time is excluded", schedule(30, 2048, 0, 1000), 30},
        {"from half way", schedule(30, 2048, 500), 16},
        {"length 0 is one frame", schedule(60, 0), 1},
        {"starting past the end is none", schedule(30, 2048, 1001), 0},
        {"an end time before the start is none", schedule(30, 2048, 500, 500), 0},
        {"one frame per second", schedule(1, 20480), 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.schedule.frameCount(), c.frames) << c.what;
        // The last counted frame must be due and the next one must not. When no frames are
        // counted, frame 0 itself must not be due.
        if (c.frames > 0) {
            EXPECT_TRUE(c.schedule.due(c.frames - 1)) << c.what;
        }
        EXPECT_FALSE(c.schedule.due(c.frames)) << c.what;
    }
}

TEST(CaptureOutput, KindFollowsThePath)
{
    // A trailing slash means a directory of frames. The extensions .mp4 and .mkv, in any letter
    // case, mean video. Any other extension, or no slash and no extension, is Unknown.
    EXPECT_EQ(captureKind("frames/"), CaptureKindE::Frames);
    EXPECT_EQ(captureKind("demo.mp4"), CaptureKindE::Video);
    EXPECT_EQ(captureKind("demo.MKV"), CaptureKindE::Video);
    EXPECT_EQ(captureKind("demo.avi"), CaptureKindE::Unknown);
    EXPECT_EQ(captureKind("frames"), CaptureKindE::Unknown);
}

} // namespace
