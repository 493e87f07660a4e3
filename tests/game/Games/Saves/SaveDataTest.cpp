/*
 * Exercises the save record from two sides: the in-memory list of object entries with its clear
 * count, and the JSON text it is written to and read from. Lookup and adding work by object id,
 * and `Bounded` makes a cut-down copy for a given number of objects. Reading has three outcomes: a
 * clean record, a record with the unusable parts left out and listed, or a refusal with an error
 * text that leaves the target as it was. Each test builds its own records, so the tests share no
 * state and may run in any order.
 */
#include "Games/Saves/SaveData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Games::Saves::SaveData;
using State = SaveData::ObjectData::State;

// The list is optional, so a lookup has two empty cases to survive: no list at all, and a list
// without entries. Both must give a null pointer.
TEST(SaveDataRecord, LookupsOnANewRecordFindNothing) {
    SaveData record;
    EXPECT_FALSE(record.object_data.has_value());
    for (int id : {0, 1, 42})
        EXPECT_EQ(record.GetObjectData(id), nullptr) << id;
    record.object_data.emplace();
    EXPECT_EQ(record.GetObjectData(0), nullptr) << "an empty list holds no entry, not even id 0";
}

// Adding works as insert or update by id. A new entry starts with a paid count of 0. A known id
// gets its state and created count overwritten while its paid count stays.
TEST(SaveDataRecord, AddNewObjectDataAddsOnceAndKeepsThePaidCount) {
    SaveData record;
    SaveData::ObjectData& first = record.AddNewObjectData(5, State::Opened, 3);
    ASSERT_TRUE(record.object_data.has_value());
    EXPECT_EQ(first.object_id, 5);
    EXPECT_EQ(first.paid_block_num, 0);
    first.paid_block_num = 12;
    record.AddNewObjectData(8, State::Closed, 0);

    // `first` is still in use after id 8 was added, so the list must not move its elements when it
    // grows, as a `std::vector` may. Callers can then hold the returned reference across further
    // adds.
    SaveData::ObjectData& again = record.AddNewObjectData(5, State::Completed, 7);
    EXPECT_EQ(&again, &first) << "the existing entry, still at its address after another was added";
    ASSERT_EQ(record.object_data->size(), 2u);
    EXPECT_EQ(again.state, State::Completed);
    EXPECT_EQ(again.created_block_num, 7);
    EXPECT_EQ(again.paid_block_num, 12);
    EXPECT_EQ(record.object_data->back().object_id, 8);
}

// The duplicates are pushed straight into the list because `AddNewObjectData` would update the
// first entry instead of adding a second one.
TEST(SaveDataRecord, DuplicateIdsResolveToTheFirstEntry) {
    SaveData record;
    record.object_data.emplace();
    // The values stand in the order id, state, paid count, created count.
    record.object_data->push_back({4, State::Opened, 10, 0});
    record.object_data->push_back({4, State::Completed, 20, 0});
    ASSERT_NE(record.GetObjectData(4), nullptr);
    EXPECT_EQ(record.GetObjectData(4)->paid_block_num, 10);
    record.AddNewObjectData(4, State::Completed, 6);
    EXPECT_EQ(record.object_data->size(), 2u);
    EXPECT_EQ(record.object_data->front().created_block_num, 6);
    EXPECT_EQ(record.object_data->back().created_block_num, 0) << "the second duplicate is left alone";
}

// What may be written for a game of `capacity` objects: entries of its objects always, entries of
// other ids in their order while there is room.
TEST(SaveDataRecord, BoundedKeepsTheTablesObjectsAndUnknownIdsWhileThereIsRoom) {
    SaveData record;
    record.SetClearCount(3);
    for (int id : {9, 1, 8, 2, 7})
        record.AddNewObjectData(id, State::Opened, 0);
    // Ids 1 and 2 play the objects of the game; 9, 8 and 7 are unknown to it.
    const auto known = [](int32_t id) { return id == 1 || id == 2; };
    struct Case {
        size_t capacity;
        std::vector<int> ids;
    };
    // Known entries claim their room first, and the result keeps the record's order. With capacity
    // 3, ids 1 and 2 take two places and one is left for the first unknown id, 9, which gives 9,
    // 1, 2. With capacity 1 even the known id 2 has to go.
    const Case cases[] = {{2, {1, 2}},           {3, {9, 1, 2}}, {4, {9, 1, 8, 2}},
                          {10, {9, 1, 8, 2, 7}}, {1, {1}},       {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        const SaveData bounded = record.Bounded(known, c.capacity);
        std::vector<int> ids;
        // The list is dereferenced unchecked, so `Bounded` has to return one even for capacity 0.
        for (const SaveData::ObjectData& entry : *bounded.object_data)
            ids.push_back(entry.object_id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(bounded.clear_count, 3);
    }
    EXPECT_EQ(record.object_data->size(), 5u) << "the record itself is left whole";
}

TEST(SaveDataRecord, ClearCount) {
    SaveData record;
    record.AddClearCount();
    record.AddClearCount();
    EXPECT_EQ(record.GetClearCount(), 2);
    record.SetClearCount(9);
    EXPECT_EQ(record.clear_count, 9);
}

TEST(SaveDataJson, WritesCompactJsonInFieldOrder) {
    SaveData record;
    record.AddNewObjectData(1, State::Completed, 0).paid_block_num = 30;
    record.AddClearCount();
    EXPECT_EQ(
        record.ToJson(),
        R"({"object_data":[{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":0}],"clear_count":1})");
    // A record without a list is written with an empty array. Both keys are thus present, and the
    // text can be read back, whereas a bare `{}` is refused.
    EXPECT_EQ(SaveData().ToJson(), R"({"object_data":[],"clear_count":0})");
}

// Key order doesn't matter, unknown keys are skipped at both levels, and either of the two
// top-level keys may be missing.
TEST(SaveDataJson, ReadsKeysByNameWithDefaults) {
    struct Case {
        std::string text;
        size_t entries;
        int clearCount;
    };
    // The length 6 in the last row is needed because a string built from the pointer alone would
    // stop at the first zero byte and append nothing. The characters after the two zeros would
    // break the JSON if they were read.
    const Case cases[] = {
        {R"({"clear_count":4})", 0, 4},
        {R"({"object_data":[],"clear_count":1})", 0, 1},
        {R"({"clear_count":3,"future_key":"x","object_data":[{"state":1,"object_id":6,"extra":true}]})", 1,
         3},
        // Zeros after the record (a file padded after a crash) end the text, as for every JSON file.
        {R"({"object_data":[{"object_id":2}],"clear_count":2})" + std::string("\0\0\":1}", 6), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveData record;
        std::string error;
        ASSERT_TRUE(SaveData::FromJson(c.text, record, error)) << error;
        // A missing list and an empty one both count as 0 entries here.
        EXPECT_EQ(record.object_data ? record.object_data->size() : 0u, c.entries);
        EXPECT_EQ(record.clear_count, c.clearCount);
    }
    SaveData record;
    std::string error;
    ASSERT_TRUE(SaveData::FromJson(R"({"object_data":[{"state":1,"object_id":6}]})", record, error));
    const SaveData::ObjectData* entry = record.GetObjectData(6);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, State::Opened);
    EXPECT_EQ(entry->paid_block_num, 0);
    EXPECT_EQ(entry->created_block_num, 0);
}

TEST(SaveDataJson, RejectsTextThatIsNoRecord) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // Byte positions count from 1. The empty text fails at byte 1, and the cut-off second text is
    // 31 bytes long, so it fails at byte 32, just past its end. The rows with 100000 brackets
    // could exhaust the stack of a reader that recursed once per level.
    const Case cases[] = {
        {"", "not valid JSON at byte 1"},
        {R"({"object_data":[{"object_id":1,)", "not valid JSON at byte 32"},
        {"null", "expected one JSON object, found null"},
        {"[]", "expected one JSON object, found array"},
        {"1e999", "holds a number out of range"},
        {"{}", "holds neither object_data nor clear_count"},
        {"{\"a\":" + std::string(129, '[') + std::string(129, ']') + "}", "no save of this game"},
        {"{\"object_data\":[] \"clear_count\":1}", "not valid JSON"},
        {"{\"object_data\":[{\"object_id\":\"1}]}", "not valid JSON"},
        {std::string(100000, '[') + std::string(100000, ']'), "more than 128"},
        {std::string(100000, '{'), "more than 128"},
    };
    for (const Case& c : cases) {
        // The trace is cut because the longest text has 200000 characters.
        SCOPED_TRACE(c.text.substr(0, 60));
        SaveData record;
        // No text in the table holds 77, so a value stored before the refusal would show up.
        record.SetClearCount(77);
        std::string error;
        EXPECT_FALSE(SaveData::FromJson(c.text, record, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(record.clear_count, 77) << "a rejected text leaves the target alone";
    }
    // Brackets inside strings are text, not nesting.
    SaveData record;
    std::string error;
    // After the brackets comes an escaped quote, which must not end the string. Only the quote
    // after it does, and `clear_count` is then found as a key.
    EXPECT_TRUE(SaveData::FromJson(R"({"note":")" + std::string(1000, '[') + R"(\"","clear_count":2})",
                                   record, error))
        << error;
    EXPECT_EQ(record.clear_count, 2);
}

// A value of a wrong type or out of range drops its entry (or zeroes the clear count), names
// its JSON path and type, never its content, and keeps everything else.
TEST(SaveDataJson, DropsOnlyTheEntriesItCannotUse) {
    struct Case {
        std::string text;
        size_t entries;
        int clearCount;
        const char* dropped;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // One bad field costs the whole entry, but its neighbours and the clear count stay. For a
    // repeated id or key the first one wins, matching what a lookup returns. Whole numbers are
    // judged by how they are written, so `1.0` is refused as a state. 2147483648 is one above the
    // 32-bit maximum and must be reported, not wrapped to a negative id. A trailing comma counts
    // as a broken element at the next index. A key with an unusable value still marks the text as
    // a record, so `{"clear_count":-3}` is accepted with a count of 0.
    const Case cases[] = {
        {R"({"object_data":null,"clear_count":2})", 0, 2, "/object_data: expected an array, found null"},
        {R"({"object_data":{},"clear_count":2})", 0, 2, "/object_data: expected an array, found object"},
        {R"({"object_data":[{"state":1},{"object_id":2}]})", 1, 0, "/object_data/0: has no object_id"},
        {R"({"object_data":[{"object_id":2},{"object_id":2,"state":1}]})", 1, 0,
         "/object_data/1/object_id: 2 is already used by /object_data/0; the entry is dropped"},
        {R"({"object_data":[{"object_id":1e999},{"object_id":2}]})", 1, 0,
         "/object_data/0: holds a number out of range"},
        {R"({"object_data":[{"object_id":NaN},{"object_id":2}]})", 1, 0, "/object_data/0: not valid JSON"},
        {R"({"object_data":[)" + deep + R"(,{"object_id":2}]})", 1, 0,
         "/object_data/0: nests 100000 levels deep"},
        {R"({"object_data":[{"object_id":2},]})", 1, 0, "/object_data/1: not valid JSON"},
        {R"({"object_data":[{"object_id":2}],"object_data":[]})", 1, 0, "/object_data: the key is repeated"},
        {R"({"clear_count":-1e400})", 0, 0, "/clear_count: holds a number out of range"},
        {R"({"\x":1,"clear_count":1})", 0, 1, "a key is not a valid JSON string"},
        {R"({"object_data":5,"clear_count":1})", 0, 1, "/object_data: expected an array, found number"},
        {R"({"object_data":[1,{"object_id":2}]})", 1, 0, "/object_data/0: expected an object, found number"},
        {R"({"object_data":[{"object_id":"1"},{"object_id":2}]})", 1, 0,
         "/object_data/0/object_id: expected a whole number"},
        {R"({"object_data":[{"object_id":1,"state":3}]})", 0, 0,
         "/object_data/0/state: the whole number is out of range 0..2"},
        {R"({"object_data":[{"object_id":1,"state":-1}]})", 0, 0, "/object_data/0/state"},
        {R"({"object_data":[{"object_id":1,"state":1.0}]})", 0, 0,
         "/object_data/0/state: expected a whole number"},
        {R"({"object_data":[{"object_id":1,"paid_block_num":-1}]})", 0, 0, "/object_data/0/paid_block_num"},
        {R"({"object_data":[{"object_id":1,"created_block_num":-5}]})", 0, 0,
         "/object_data/0/created_block_num"},
        {R"({"object_data":[{"object_id":1,"paid_block_num":4e9}]})", 0, 0, "found number"},
        {R"({"object_data":[{"object_id":2147483648}]})", 0, 0,
         "/object_data/0/object_id: the whole number is out of range"},
        {R"({"object_data":[{"object_id":-2147483649}]})", 0, 0, "/object_data/0/object_id"},
        {R"({"object_data":[{"object_id":1,"paid_block_num":[[["deep"]]]}]})", 0, 0, "found array"},
        {R"({"object_data":[{"object_id":7,"state":2}],"clear_count":1.5})", 1, 0,
         "/clear_count: expected a whole number"},
        {R"({"object_data":[{"object_id":7}],"clear_count":4294967296})", 1, 0, "/clear_count"},
        {R"({"clear_count":-3})", 0, 0, "/clear_count"},
        {R"({"clear_count":"3"})", 0, 0, "found string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        SaveData record;
        std::string error;
        std::vector<std::string> dropped;
        // Dropped parts don't make the call fail. They go to the optional last argument, while
        // `error` is for texts refused as a whole.
        ASSERT_TRUE(SaveData::FromJson(c.text, record, error, &dropped)) << error;
        EXPECT_EQ(record.object_data ? record.object_data->size() : 0u, c.entries);
        EXPECT_EQ(record.clear_count, c.clearCount);
        // Each row has a single fault and must give a single note. This is an `ASSERT` because the
        // lines below read `dropped[0]`.
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_NE(dropped[0].find(c.dropped), std::string::npos) << dropped[0];
        // This bites for the row whose paid count is a nested array around that string.
        EXPECT_EQ(dropped[0].find("\"deep\""), std::string::npos) << "the value is not dumped";
    }
    // The extremes of the ranges are kept.
    SaveData record;
    std::string error;
    std::vector<std::string> dropped;
    // Ids may span the full signed 32-bit range, negatives included, while the counts run from 0
    // to 2147483647. The values sit on those limits, so a check that is off by one would drop
    // them.
    ASSERT_TRUE(
        SaveData::FromJson(R"({"object_data":[{"object_id":-2147483648,"state":2,)"
                           R"("paid_block_num":2147483647,"created_block_num":0}],"clear_count":2147483647})",
                           record, error, &dropped));
    EXPECT_TRUE(dropped.empty());
    ASSERT_NE(record.GetObjectData(-2147483648), nullptr);
    EXPECT_EQ(record.GetObjectData(-2147483648)->paid_block_num, 2147483647);
    EXPECT_EQ(record.clear_count, 2147483647);
}
