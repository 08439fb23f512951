/*
 * Tests the process-wide window message queue. postMessage appends, and peekMessage returns the
 * oldest message for one window, or for any window when given nullptr, removing it only with
 * PM_REMOVE. A destroyed WindowC takes its queued messages with it. translateMessage posts WM_CHAR
 * at the queue's end for a few keys that type a character, and dispatchMessage and sendMessage
 * call the window's procedure with its user pointer. An installed message pump runs once per peek,
 * and what it posts queues after what was already waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window_messages.h"

namespace {

struct ReceivedS {
    WindowC* window;
    std::uint32_t message;
    WParamT wParam;
    LParamT lParam;
    void* user;
};

// Logs each call into the vector passed as user and returns 40 plus the message. That lets the
// tests see the procedure's own result come back from dispatch and send.
LResultT recordingProc(WindowC* window, std::uint32_t message, WParamT wParam, LParamT lParam, void* user)
{
    auto* received = static_cast<std::vector<ReceivedS>*>(user);
    received->push_back({window, message, wParam, lParam, user});
    return 40 + static_cast<LResultT>(message);
}

// Every test starts and ends with an empty queue; messages to no window are
// not dropped by any window's destructor, so they are drained here.
class WindowMessagesTest : public ::testing::Test {
protected:
    // Draining with a null window peeks across all windows. This removes messages posted to no
    // window, which no destructor drops, so nothing leaks into the next test.
    void TearDown() override
    {
        WindowMessageS message;
        while (peekMessage(nullptr, message, PM_REMOVE)) {
        }
    }

    WindowC first_;
    WindowC second_;
};

TEST_F(WindowMessagesTest, PeekReturnsPostedMessagesOldestFirst)
{
    postMessage(&first_, WM_PAINT, 0, 0);
    postMessage(&second_, WM_CLOSE, 0, 0);
    // wParam and lParam pass through unchanged, a negative lParam included.
    postMessage(&first_, WM_PLAYER_STOP, 7, -3);

    WindowMessageS message;
    ASSERT_TRUE(peekMessage(nullptr, message, PM_REMOVE));
    EXPECT_EQ(message.window, &first_);
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(peekMessage(nullptr, message, PM_REMOVE));
    EXPECT_EQ(message.window, &second_);
    EXPECT_EQ(message.message, WM_CLOSE);
    ASSERT_TRUE(peekMessage(nullptr, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PLAYER_STOP);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, -3);
    EXPECT_FALSE(peekMessage(nullptr, message, PM_REMOVE));
}

TEST_F(WindowMessagesTest, PeekWithoutRemovalLeavesTheMessageInPlace)
{
    postMessage(&first_, WM_PAINT, 0, 0);
    postMessage(&first_, WM_CLOSE, 0, 0);

    WindowMessageS message;
    ASSERT_TRUE(peekMessage(&first_, message, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(peekMessage(&first_, message, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    EXPECT_EQ(queuedMessageCount(), 2);
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
}

// The player's loop peeks for its device window only: a message for another
// window must neither end it nor be consumed by it.
TEST_F(WindowMessagesTest, PeekForOneWindowSkipsOtherWindowsMessages)
{
    postMessage(&second_, WM_PLAYER_STOP, 0, 0);
    // A message for no window is skipped by a per-window peek, but a nullptr peek still finds it.
    postMessage(nullptr, WM_PLAYER_STOP, 0, 0);
    postMessage(&first_, WM_PAINT, 0, 0);

    WindowMessageS message;
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.window, &first_);
    EXPECT_EQ(message.message, WM_PAINT);
    EXPECT_FALSE(peekMessage(&first_, message, PM_REMOVE));
    // Both skipped messages stay queued, in their order.
    EXPECT_EQ(queuedMessageCount(), 2);

    ASSERT_TRUE(peekMessage(&second_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PLAYER_STOP);
    ASSERT_TRUE(peekMessage(nullptr, message, PM_REMOVE));
    EXPECT_EQ(message.window, nullptr);
}

TEST_F(WindowMessagesTest, DestroyedWindowLeavesNothingInTheQueue)
{
    {
        // Its destructor removes both its messages, while first_'s message queued between them
        // survives.
        WindowC shortLived;
        postMessage(&shortLived, WM_PAINT, 0, 0);
        postMessage(&first_, WM_CLOSE, 0, 0);
        postMessage(&shortLived, WM_SIZE, 0, makeLParam(10, 20));
    }
    WindowMessageS message;
    ASSERT_TRUE(peekMessage(nullptr, message, PM_REMOVE));
    EXPECT_EQ(message.window, &first_);
    EXPECT_FALSE(peekMessage(nullptr, message, PM_REMOVE));
}

TEST_F(WindowMessagesTest, EscapeKeyDownTranslatesToCharacter27AfterWhatIsQueued)
{
    postMessage(&first_, WM_KEYDOWN, VK_ESCAPE, 1);
    postMessage(&first_, WM_PAINT, 0, 0);

    WindowMessageS keyDown;
    ASSERT_TRUE(peekMessage(&first_, keyDown, PM_REMOVE));
    // translateMessage returns true when it posts a character. The WM_CHAR goes behind the
    // WM_PAINT already waiting and keeps the key-down's lParam of 1.
    EXPECT_TRUE(translateMessage(keyDown));

    WindowMessageS message;
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.window, &first_);
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, 27u);
    EXPECT_EQ(message.lParam, 1);
}

TEST_F(WindowMessagesTest, TranslationTypesOnlyModifierFreeCharacters)
{
    // Back, Tab, Return and Space type 8, 9, 13 and 32. A letter, a function key, Shift, a key-up
    // and a WM_CHAR type nothing.
    struct CaseS {
        std::uint32_t message;
        WParamT key;
        WParamT character; // 0: nothing is posted
    } cases[] = {
        {WM_KEYDOWN, VK_BACK, 8},   {WM_KEYDOWN, VK_TAB, 9},   {WM_KEYDOWN, VK_RETURN, 13},
        {WM_KEYDOWN, VK_SPACE, 32}, {WM_KEYDOWN, 'A', 0},      {WM_KEYDOWN, VK_F1, 0},
        {WM_KEYDOWN, VK_SHIFT, 0},  {WM_KEYUP, VK_ESCAPE, 0},  {WM_CHAR, 27, 0},
    };
    for (const CaseS& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " key " << c.key);
        WindowMessageS key{&first_, c.message, c.key, 0};
        // The result says whether a WM_CHAR was posted, and the final peek shows nothing else was
        // queued.
        EXPECT_EQ(translateMessage(key), c.character != 0);
        WindowMessageS message;
        if (c.character != 0) {
            ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
            EXPECT_EQ(message.message, WM_CHAR);
            EXPECT_EQ(message.wParam, c.character);
        }
        EXPECT_FALSE(peekMessage(&first_, message, PM_REMOVE));
    }
}

TEST_F(WindowMessagesTest, DispatchCallsTheWindowsProcedureWithItsUserPointer)
{
    std::vector<ReceivedS> received;
    first_.setWindowProc(recordingProc, &received);

    // Both calls return the procedure's result, 40 plus the message number.
    EXPECT_EQ(dispatchMessage({&first_, WM_CHAR, 27, 5}), 40 + static_cast<LResultT>(WM_CHAR));
    EXPECT_EQ(sendMessage(&first_, WM_SIZE, 0, makeLParam(800, 600)), 40 + static_cast<LResultT>(WM_SIZE));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, &first_);
    EXPECT_EQ(received[0].message, WM_CHAR);
    EXPECT_EQ(received[0].wParam, 27u);
    EXPECT_EQ(received[0].lParam, 5);
    EXPECT_EQ(received[0].user, &received);
    // makeLParam puts the width in the low word and the height in the high word.
    EXPECT_EQ(loWord(received[1].lParam), 800);
    EXPECT_EQ(hiWord(received[1].lParam), 600);

    // No procedure: default processing; no window: nothing is called.
    EXPECT_EQ(dispatchMessage({&second_, WM_CLOSE, 0, 0}), 0);
    EXPECT_EQ(dispatchMessage({nullptr, WM_CLOSE, 0, 0}), 0);
    EXPECT_EQ(sendMessage(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(received.size(), 2u);
}

// Native events arrive through the pump that peekMessage runs first; they
// queue behind what was posted before and ahead of what is posted later.
TEST_F(WindowMessagesTest, PumpedEventsKeepTheirPlaceAmongPostedMessages)
{
    struct PumpS {
        WindowC* window;
        int runs = 0;
    } pump{&first_};
    setMessagePump(
        [](void* user) {
            auto* state = static_cast<PumpS*>(user);
            // Posting only on the first run keeps later peeks from adding more key-downs.
            if (state->runs++ == 0)
                postMessage(state->window, WM_KEYDOWN, VK_ESCAPE, 1);
        },
        &pump);

    postMessage(&first_, WM_PAINT, 0, 0);
    WindowMessageS message;
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    // This is posted after the pump already ran, so it queues behind the pumped key-down.
    postMessage(&first_, WM_CLOSE, 0, 0);
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_TRUE(peekMessage(&first_, message, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    // Each peek ran the pump once, so three peeks give three runs.
    EXPECT_EQ(pump.runs, 3);
    setMessagePump(nullptr, nullptr);
}

TEST(LParamPacking, MouseCoordinatesAreSigned16Bit)
{
    LParamT packed = makeLParam(-5, 300);
    // The low word 0xFFFB is -5 in 16-bit two's complement, and lParamX reads it back signed.
    EXPECT_EQ(lParamX(packed), -5);
    EXPECT_EQ(lParamY(packed), 300);
    EXPECT_EQ(loWord(packed), 0xFFFB);
}

} // namespace
