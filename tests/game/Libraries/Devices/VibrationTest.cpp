/*
 * Checks that on a desktop vibration requests are just counted and the last duration kept: 20 and
 * then 35 leave 35 and a count of 2.
 */
#include "Libraries/Devices/Vibration.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using Libraries::Devices::Vibration;

TEST(Vibration, DesktopKeepsTheLastRequestAndSaysNothing) {
    Vibration::ResetRequests();
    Engine::LogCapture log;
    Vibration::Vibrate(20);
    Vibration::Vibrate(35);
    EXPECT_EQ(Vibration::LastRequestMilliseconds(), 35);
    EXPECT_EQ(Vibration::RequestCount(), 2);
    EXPECT_TRUE(log.Lines().empty());
    Vibration::ResetRequests();
    EXPECT_EQ(Vibration::RequestCount(), 0);
    EXPECT_EQ(Vibration::LastRequestMilliseconds(), 0);
}
