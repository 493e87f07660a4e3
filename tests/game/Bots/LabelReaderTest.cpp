/*
 * Feeds label texts to the static readers of LabelReader and checks both the verdict and the
 * integers written out. The payment rows give each text fresh outputs, while the counter and rate
 * checks reuse theirs from call to call, so a value seen there may come from an earlier read.
 */
#include "Bots/LabelReader.h"

#include <gtest/gtest.h>
#include <string>

using Bots::LabelReader;

namespace {

// left and right are compared when readable is true; the zeros in the unreadable rows are filler.
struct LabelCase {
    const char* text;
    bool readable;
    int left;
    int right;
};

// The labels as the fields and the counter write them, and what a player cannot read off them.
TEST(LabelReaderTest, PaymentLabelsGivePaidAndNeeded) {
    // K multiplies by a thousand, so 1.5K reads as 1500, yet 1.5 without it is refused. Spaces
    // around the numbers pass; a sign, a trailing letter or a missing sprite tag does not.
    const LabelCase cases[] = {
        {"CREATE\n<sprite name=\"BlockIcon\">3/20", true, 3, 20},
        {"CREATE\n<sprite name=\"BlockIcon\">0/0", true, 0, 0},
        {"CREATE\n<sprite name=\"BlockIcon\">1.5K/2.0K", true, 1500, 2000},
        {"<sprite name=\"BlockIcon\"> 12 / 40 ", true, 12, 40},
        {"CREATE\n<sprite name=\"BlockIcon\">", false, 0, 0},
        {"CREATE\n<sprite name=\"BlockIcon\">3/", false, 0, 0},
        {"CREATE\n<sprite name=\"BlockIcon\">3/20x", false, 0, 0},
        {"CREATE\n<sprite name=\"BlockIcon\">-3/20", false, 0, 0},
        {"CREATE\n<sprite name=\"BlockIcon\">1.5/20", false, 0, 0},
        {"CREATE 3/20", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No readable row expects -1, so an untouched output differs from a written 0.
        int paid = -1;
        int needed = -1;
        ASSERT_EQ(LabelReader::ReadPaymentLabel(c.text, paid, needed), c.readable);
        if (c.readable) {
            EXPECT_EQ(paid, c.left);
            EXPECT_EQ(needed, c.right);
        } else {
            EXPECT_EQ(paid, -1) << "an unreadable label leaves the numbers alone";
            EXPECT_EQ(needed, -1);
        }
    }
}

TEST(LabelReaderTest, CounterAndRateLabels) {
    int have = -1;
    int capacity = -1;
    EXPECT_TRUE(LabelReader::ReadCounter("12/30", have, capacity));
    EXPECT_EQ(have, 12);
    EXPECT_EQ(capacity, 30);
    EXPECT_TRUE(LabelReader::ReadCounter("999/1.0K", have, capacity));
    EXPECT_EQ(have, 999);
    EXPECT_EQ(capacity, 1000);
    EXPECT_FALSE(LabelReader::ReadCounter("12", have, capacity));
    EXPECT_FALSE(LabelReader::ReadCounter("12/30/40", have, capacity));

    int rate = -1;
    EXPECT_TRUE(LabelReader::ReadRate("<sprite name=\"BlockIcon\">3/s", rate));
    EXPECT_EQ(rate, 3);
    // A payment label is no rate, and neither is a bare unit; both refusals leave the 3 read
    // before.
    EXPECT_FALSE(LabelReader::ReadRate("<sprite name=\"BlockIcon\">3/20", rate));
    EXPECT_FALSE(LabelReader::ReadRate("<sprite name=\"BlockIcon\">/s", rate));
    EXPECT_EQ(rate, 3);
}

} // namespace
