/*
 * Checks findFullScreenMode against FedDisplayModeSourceC, a mode source fed from a list. The
 * search starts at index 1 and takes the first mode in list order whose depth matches and whose
 * width and height are both at least the request. On failure it leaves the output untouched. Two
 * tests record which indices the search asks for, and the last checks that FedDisplayModeSourceC
 * records changes, failed changes and restores.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/display_modes.h"

namespace {

TEST(FullScreenModeSearch, FirstFittingModeOfTheWantedDepthFromIndexOne)
{
    // An empty expected value means no mode fits.
    struct CaseS {
        const char* name;
        std::vector<DisplayModeS> modes;
        int width, height, bitsPerPixel;
        std::optional<DisplayModeS> expected;
    } cases[] = {
        {"depth must match, size may be larger",
         {{320, 200, 8, 60}, {640, 480, 16, 60}, {640, 480, 24, 60}, {800, 600, 32, 75}, {1024, 768, 32, 60}},
         640, 480, 32, DisplayModeS{800, 600, 32, 75}},
        {"exact size at index 1", {{320, 200, 8, 0}, {640, 480, 32, 60}, {800, 600, 32, 60}}, 640, 480, 32,
         DisplayModeS{640, 480, 32, 60}},
        {"index 0 is never a candidate", {{640, 480, 32, 60}, {1280, 1024, 32, 60}}, 640, 480, 32,
         DisplayModeS{1280, 1024, 32, 60}},
        {"a single-mode display has no candidate", {{1280, 1024, 32, 60}}, 640, 480, 32, std::nullopt},
        {"width alone is not enough", {{0, 0, 0, 0}, {1024, 400, 32, 60}, {640, 480, 32, 60}}, 800, 480, 32,
         std::nullopt},
        {"height alone is not enough", {{0, 0, 0, 0}, {600, 768, 32, 60}, {800, 600, 32, 60}}, 640, 700, 32,
         std::nullopt},
        {"first in list order, not the smallest", {{0, 0, 0, 0}, {1024, 768, 16, 60}, {800, 600, 16, 60}}, 640,
         480, 16, DisplayModeS{1024, 768, 16, 60}},
        {"empty list", {}, 640, 480, 32, std::nullopt},
        {"depth 0 takes the desktop's (32)", {{0, 0, 0, 0}, {640, 480, 16, 60}, {640, 480, 32, 60}}, 640, 480, 0,
         DisplayModeS{640, 480, 32, 60}},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the desktop mode, and the depth-0 case takes its 32 bits as the
        // wanted depth.
        FedDisplayModeSourceC source(c.modes, {1280, 1024, 32, 60});
        // Sentinel -1 values reveal whether the search wrote to found.
        DisplayModeS found{-1, -1, -1, -1};
        bool ok = findFullScreenMode(source, c.width, c.height, c.bitsPerPixel, found);
        EXPECT_EQ(ok, c.expected.has_value());
        if (c.expected)
            EXPECT_EQ(found, *c.expected);
        else
            EXPECT_EQ(found, (DisplayModeS{-1, -1, -1, -1})); // untouched on failure
    }
}

TEST(FullScreenModeSearch, QueriesIndexZeroFirstAndStopsAtTheMatch)
{
    FedDisplayModeSourceC source({{640, 480, 32, 60}, {640, 480, 16, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}});
    DisplayModeS found;
    ASSERT_TRUE(findFullScreenMode(source, 640, 480, 32, found));
    // Index 0 is queried though never a candidate. The match at index 2 ends the walk, so index 3
    // is never asked for.
    EXPECT_EQ(source.enumeratedIndices(), (std::vector<int>{0, 1, 2}));
}

TEST(FullScreenModeSearch, RunOutQueriesOnePastTheEnd)
{
    FedDisplayModeSourceC source({{640, 480, 32, 60}, {800, 600, 16, 60}});
    DisplayModeS found;
    EXPECT_FALSE(findFullScreenMode(source, 640, 480, 32, found));
    // With two modes and no fit, index 2 is queried, and its absence ends the search.
    EXPECT_EQ(source.enumeratedIndices(), (std::vector<int>{0, 1, 2}));
}

TEST(FedDisplayModes, ChangeAndRestoreAreRecorded)
{
    FedDisplayModeSourceC source({{640, 480, 32, 60}}, {1280, 1024, 32, 60});
    EXPECT_TRUE(source.changeMode({800, 600, 32, 0}, true));
    EXPECT_TRUE(source.changed());
    EXPECT_EQ(source.currentMode(), (DisplayModeS{800, 600, 32, 0}));
    source.restoreMode();
    EXPECT_FALSE(source.changed());
    EXPECT_EQ(source.currentMode(), (DisplayModeS{1280, 1024, 32, 60}));

    // From here changeMode returns false and changed() stays false.
    source.setChangeFails(true);
    EXPECT_FALSE(source.changeMode({1024, 768, 32, 0}, true));
    EXPECT_FALSE(source.changed());
    // Both change requests are recorded, the failed one too, while the one explicit restoreMode is
    // the only restore.
    EXPECT_EQ(source.changeRequests().size(), 2u);
    EXPECT_EQ(source.restoreCount(), 1);
}

} // namespace
