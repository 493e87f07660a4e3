/*
 * Feeds hand-made contacts to a TouchTracker frame by frame and checks the touches it derives by
 * comparing them with what it tracked before. Contacts carry a position and perhaps a released or
 * canceled flag; phases, deltas and finger ids are worked out by the tracker. The later tests put
 * a ContactBuffer in front, which takes press, move and release calls at any moment between frames
 * and hands them over when polled, so that a quick tap or a re-press is not lost.
 */
#include "engine/input/TouchTracker.h"
#include "engine/input/ContactBuffer.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TouchContact Held(int id, Vector2 p, int source = 0) {
    TouchContact c;
    c.id = id;
    c.position = p;
    c.source = source;
    return c;
}
TouchContact Released(int id, Vector2 p) {
    TouchContact c = Held(id, p);
    c.released = true;
    return c;
}
TouchContact Canceled(int id, Vector2 p) {
    TouchContact c = Held(id, p);
    c.canceled = true;
    return c;
}

class TouchTrackerTest : public ::testing::Test {
protected:
    // Runs one tracker frame. The result refers to the fixture's own list, which the next Step
    // overwrites, so a reference kept from an earlier call shows the newer frame.
    const std::vector<Touch>& Step(std::vector<TouchContact> contacts) {
        tracker.Update(contacts, touches);
        return touches;
    }
    TouchTracker tracker;
    std::vector<Touch> touches;
};

} // namespace

TEST_F(TouchTrackerTest, OneContactGoesThroughEveryPhase) {
    struct Case {
        std::vector<TouchContact> contacts;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // Deltas are measured from the previous frame: (10, 20) to (15, 18) gives (5, -2). The release
    // also carries its last movement, 16 - 15 = 1, in the Ended frame.
    const Case cases[] = {
        {{Held(7, {10, 20})}, TouchPhase::Began, {10, 20}, {0, 0}},
        {{Held(7, {10, 20})}, TouchPhase::Stationary, {10, 20}, {0, 0}},
        {{Held(7, {15, 18})}, TouchPhase::Moved, {15, 18}, {5, -2}},
        {{Held(7, {15, 18})}, TouchPhase::Stationary, {15, 18}, {0, 0}},
        {{Released(7, {16, 18})}, TouchPhase::Ended, {16, 18}, {1, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& out = Step(cases[i].contacts);
        ASSERT_EQ(out.size(), 1u) << "frame " << i;
        EXPECT_EQ(out[0].phase, cases[i].phase) << "frame " << i;
        EXPECT_EQ(out[0].position, cases[i].position) << "frame " << i;
        EXPECT_EQ(out[0].deltaPosition, cases[i].delta) << "frame " << i;
        // The source's id 7 does not come through; the tracker hands out its own finger numbers
        // from 0.
        EXPECT_EQ(out[0].fingerId, 0);
    }
    // A touch that has ended leaves without a further Canceled frame, although its contact is no
    // longer reported.
    EXPECT_TRUE(Step({}).empty());
    EXPECT_EQ(tracker.TrackedCount(), 0);
}

TEST_F(TouchTrackerTest, ContactThatStopsBeingReportedIsCanceledOnce) {
    Step({Held(1, {5, 5})});
    const auto& out = Step({});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TouchPhase::Canceled);
    // With no contact to read from, the cancelled touch keeps the last position known.
    EXPECT_EQ(out[0].position, Vector2(5, 5));
    EXPECT_TRUE(Step({}).empty());

    Step({Held(2, {1, 1})});
    // A contact flagged as canceled ends the touch in that same frame; its absence in the next one
    // must not cancel it a second time.
    ASSERT_EQ(Step({Canceled(2, {3, 1})})[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(Step({}).empty());
}

TEST_F(TouchTrackerTest, ContactFirstHeardOfAsLiftedIsNeverATouch) {
    EXPECT_TRUE(Step({Released(3, {1, 1})}).empty());
    EXPECT_TRUE(Step({Canceled(3, {1, 1})}).empty());
    EXPECT_EQ(tracker.TrackedCount(), 0);
}

TEST_F(TouchTrackerTest, TouchesKeepBeginOrderAndTakeTheLowestFreeFingerId) {
    Step({Held(1, {0, 0}), Held(1, {9, 9}, 1)}); // same id, other source: another touch
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[1].fingerId, 1);

    // The ended touch keeps its place in the list for this frame, so the second touch is still at
    // index 1.
    Step({Released(1, {0, 0}), Held(1, {9, 9}, 1)});
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].phase, TouchPhase::Stationary);

    // The ended touch is gone: the source-1 touch is now first, and a new touch reuses finger 0.
    Step({Held(1, {9, 9}, 1), Held(4, {2, 2})});
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].position, Vector2(9, 9));
    // The index shifted from 1 to 0 but the finger id did not, so follow a touch by fingerId and
    // not by its place in the list.
    EXPECT_EQ(touches[0].fingerId, 1);
    EXPECT_EQ(touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(touches[1].fingerId, 0);
}

TEST_F(TouchTrackerTest, SameIdAfterItEndedBeginsAgain) {
    Step({Held(1, {0, 0})});
    Step({Released(1, {0, 0})});
    const auto& out = Step({Held(1, {4, 4})});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);
    // The delta is zero and not (4, 4): nothing of the earlier touch with this id carries over.
    EXPECT_EQ(out[0].deltaPosition, Vector2(0, 0));
}

TEST(ContactBufferTest, PressAndReleaseBetweenFramesIsSeenDownForOneFrame) {
    ContactBuffer buffer;
    TouchTracker tracker;
    std::vector<TouchContact> contacts;
    std::vector<Touch> touches;
    auto frame = [&] {
        // Emptied first so that the tracker is given the contacts of this frame alone.
        contacts.clear();
        buffer.Poll(contacts);
        tracker.Update(contacts, touches);
    };

    // Both calls come before the first poll. The buffer reports the press at (10, 10) first and
    // holds the release at (12, 10) back for the next frame; reported at once as released, the tap
    // would not become a touch at all.
    buffer.Press(42, {10, 10});
    buffer.Release(42, {12, 10});
    frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, Vector2(10, 10));
    frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, Vector2(12, 10));
    frame();
    EXPECT_TRUE(touches.empty());
    EXPECT_TRUE(buffer.Empty());
}

TEST(ContactBufferTest, LiftedAndPressedAgainBeforeAFrameIsANewTouch) {
    ContactBuffer buffer;
    TouchTracker tracker;
    std::vector<TouchContact> contacts;
    std::vector<Touch> touches;
    auto frame = [&] {
        contacts.clear();
        buffer.Poll(contacts);
        tracker.Update(contacts, touches);
    };
    buffer.Press(1, {0, 0});
    frame();
    buffer.Release(1, {0, 0});
    buffer.Press(1, {50, 50});
    frame();
    // The old touch's end and the new touch's begin arrive in one frame, in that order, although
    // both use id 1.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(touches[1].position, Vector2(50, 50));
}

TEST(ContactBufferTest, CancelAllCancelsWhatWasSeenAndDropsWhatWasNot) {
    ContactBuffer buffer;
    std::vector<TouchContact> contacts;
    buffer.Press(1, {1, 1});
    buffer.Poll(contacts);
    // Moved after the last poll; the cancelled contact still has to report this newer position.
    buffer.Move(1, {3, 3});
    buffer.Press(2, {8, 8}); // never polled
    buffer.CancelAll();
    contacts.clear();
    buffer.Poll(contacts);
    // Contact 2 was not handed out by any poll, so there is nothing to cancel for it and it is
    // dropped silently.
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(contacts[0].canceled);
    EXPECT_FALSE(contacts[0].released);
    EXPECT_EQ(contacts[0].position, Vector2(3, 3));
    EXPECT_TRUE(buffer.Empty());
}
