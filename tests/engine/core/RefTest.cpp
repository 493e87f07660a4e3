/*
 * Checks that a Ref reads null once its target's lifetime ends, also when the Ref is typed to an
 * interface that does not derive from Object.
 */
#include "engine/core/Ref.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(RefTest, ReadsNullAfterTheTargetDies) {
    struct Thing : Object {};
    struct Interface {
        virtual ~Interface() = default;
    };
    struct Both : Object, Interface {};
    Ref<Thing> r;
    EXPECT_FALSE(r);
    Ref<Interface> ri;
    {
        Thing t;
        r = Ref<Thing>(&t);
        Both b;
        ri = Ref<Interface>(static_cast<Interface*>(&b));
        EXPECT_EQ(r.Get(), &t);
        EXPECT_TRUE(ri);
    }
    // Leaving the inner scope has destroyed both targets.
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_FALSE(ri);
}
