/*
 * Checks the cursor display counter: each showCursor call adds or removes one and returns the new
 * count, and the cursor shows only at zero or above.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cursor.h"

namespace {

std::vector<bool> g_applied;

TEST(CursorDisplayCount, HidesBelowZeroAndAppliesOnlyVisibilityChanges)
{
    g_applied.clear();
    setCursorVisibilityHook([](bool visible) { g_applied.push_back(visible); });
    EXPECT_EQ(g_applied, (std::vector<bool>{true})); // the backend starts with the current state

    EXPECT_EQ(showCursor(false), -1);
    EXPECT_FALSE(cursorVisible());
    EXPECT_EQ(showCursor(false), -2);
    EXPECT_EQ(showCursor(true), -1);
    EXPECT_FALSE(cursorVisible());
    EXPECT_EQ(showCursor(true), 0);
    EXPECT_TRUE(cursorVisible());
    EXPECT_EQ(showCursor(true), 1);
    EXPECT_EQ(showCursor(false), 0);
    // The counts go -1, -2, -1, 0, 1, 0, and visibility flips only at the first hide and at the
    // first return to 0. So after the initial true, exactly two hook calls follow.
    EXPECT_EQ(g_applied, (std::vector<bool>{true, false, true}));
    setCursorVisibilityHook(nullptr);
}

} // namespace
