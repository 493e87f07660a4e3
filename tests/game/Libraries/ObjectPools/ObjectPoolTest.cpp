/*
 * Checks the pool's rules through a recorder whose callbacks note each call with the element's id,
 * so that the exact order can be compared. Get hands out a free element or makes one, running
 * create and then get, until the maximum is reached and it answers null. Release makes an element
 * free again, and Clear destroys free and handed-out elements alike. The recorder owns the
 * elements, so their pointers stay valid after a destroy call.
 */
#include "Libraries/ObjectPools/ObjectPool.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Libraries::ObjectPools::ObjectPool;

namespace {

struct Item {
    int id = 0;
};

// A pool of Items that records every callback as "create 1", "get 1", "release 1", "destroy 1".
class RecordingPool {
public:
    explicit RecordingPool(int maxSize, int defaultCapacity = 2)
        : pool([this] { return Create(); }, [this](Item* i) { Log("get", i); },
               [this](Item* i) { Log("release", i); }, [this](Item* i) { Log("destroy", i); }, true,
               defaultCapacity, maxSize) {}

    // Ids follow the number of items made so far, and items does not shrink, so no id comes back
    // after a Clear. The unique_ptr keeps an element's address fixed while the vector grows.
    Item* Create() {
        items.push_back(std::make_unique<Item>(Item{static_cast<int>(items.size()) + 1}));
        Log("create", items.back().get());
        return items.back().get();
    }
    void Log(const char* what, Item* item) {
        calls.push_back(std::string(what) + " " + std::to_string(item->id));
    }

    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::string> calls;
    // Declared last, so it is built after the two vectors its callbacks write to and destroyed
    // before them.
    ObjectPool<Item> pool;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(ObjectPoolTest, MakesElementsOnDemandUpToTheMaximumAndNoneBeyond) {
    RecordingPool p(3, 8);
    EXPECT_TRUE(p.items.empty()) << "the default capacity makes nothing in advance";
    Item* a = p.pool.Get();
    Item* b = p.pool.Get();
    Item* c = p.pool.Get();
    EXPECT_EQ(p.calls, (Calls{"create 1", "get 1", "create 2", "get 2", "create 3", "get 3"}));
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);

    p.calls.clear();
    // The maximum is 3, and the larger default capacity of 8 does not raise it.
    EXPECT_EQ(p.pool.Get(), nullptr);
    EXPECT_TRUE(p.calls.empty()) << "a full pool runs no callback";
    EXPECT_EQ(p.pool.CountAll(), 3);

    // The maximum limits the elements made, not the calls, so a freed one goes out again without a
    // create.
    p.pool.Release(b);
    EXPECT_EQ(p.pool.Get(), b);
    EXPECT_EQ(p.calls, (Calls{"release 2", "get 2"}));
    EXPECT_EQ(p.items.size(), 3u);
}

TEST(ObjectPoolTest, HandsOutTheFreeElementMadeFirst) {
    RecordingPool p(5);
    std::vector<Item*> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(p.pool.Get());
    // Released as ids 4, 2, 3 but handed out as 2, 3, 4: the order of making decides, not the
    // order of release.
    p.pool.Release(got[3]);
    p.pool.Release(got[1]);
    p.pool.Release(got[2]);
    EXPECT_EQ(p.pool.Get(), got[1]);
    EXPECT_EQ(p.pool.Get(), got[2]);
    EXPECT_EQ(p.pool.Get(), got[3]);
    EXPECT_EQ(p.pool.CountActive(), 4);
    EXPECT_EQ(p.items.size(), 4u);
}

TEST(ObjectPoolTest, ReleaseIgnoresStrangersButRepeatsForAFreeElement) {
    RecordingPool p(2);
    Item* a = p.pool.Get();
    Item stranger{99};
    p.calls.clear();
    p.pool.Release(&stranger);
    p.pool.Release(nullptr);
    EXPECT_TRUE(p.calls.empty());
    EXPECT_EQ(p.pool.CountActive(), 1);

    // The collection check is kept but not consulted.
    p.pool.Release(a);
    p.pool.Release(a);
    EXPECT_EQ(p.calls, (Calls{"release 1", "release 1"}));
    EXPECT_TRUE(p.pool.CollectionCheck());
    // The repeated release ran the callback again but was not counted twice, so this is 0 and not
    // -1.
    EXPECT_EQ(p.pool.CountActive(), 0);
}

TEST(ObjectPoolTest, ClearDestroysEveryElementAndStartsAgain) {
    RecordingPool p(3);
    Item* a = p.pool.Get();
    p.pool.Get();
    p.pool.Release(a);
    p.calls.clear();
    p.pool.Clear();
    // Element 1 is free and element 2 still handed out; both go, in the order they were made.
    EXPECT_EQ(p.calls, (Calls{"destroy 1", "destroy 2"}));
    EXPECT_EQ(p.pool.CountAll(), 0);

    p.calls.clear();
    p.pool.Get();
    EXPECT_EQ(p.calls, (Calls{"create 3", "get 3"})) << "after Clear the pool makes new elements";

    p.calls.clear();
    p.pool.Dispose();
    // Element 3 is still handed out, and Dispose destroys it as Clear would.
    EXPECT_EQ(p.calls, (Calls{"destroy 3"}));
}

TEST(ObjectPoolTest, MissingCallbacksAndMissingElementsAreSkipped) {
    int made = 0;
    ObjectPool<Item> pool(
        [&made]() -> Item* {
            ++made;
            return nullptr;
        },
        nullptr, nullptr, nullptr, false, 0, 2);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    // The two empty entries already fill the maximum of 2, so create is not run a third time.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(made, 2) << "an entry without an element still counts towards the maximum";
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
}
