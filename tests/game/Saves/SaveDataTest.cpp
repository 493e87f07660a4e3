/*
 * Tests the progress record by itself, without a world or files: entries are added and looked up
 * by id, and the record is turned into JSON and back. The entry list is optional and starts unset,
 * which lookups and the writer treat like an empty list. Reading reports failure through its
 * return value and an error text, and changes the target only on success.
 */
#include "Games/Saves/SaveData.h"

#include <gtest/gtest.h>

using Games::Saves::SaveData;
using State = SaveData::ObjectData::State;

TEST(SaveDataRecord, LookupsOnANewRecordFindNothing) {
    SaveData record;
    EXPECT_FALSE(record.object_data.has_value());
    for (int id : {0, 1, 42})
        EXPECT_EQ(record.GetObjectData(id), nullptr) << id;
    // The list now exists but is empty, the second form of "no entries" that a lookup has to
    // handle.
    record.object_data.emplace();
    EXPECT_EQ(record.GetObjectData(0), nullptr) << "an empty list holds no entry, not even id 0";
}

TEST(SaveDataRecord, AddNewObjectDataAddsOnceAndKeepsThePaidCount) {
    SaveData record;
    // This reference is used again after another entry is added, so the list must keep its
    // elements in place as it grows; a container that moves them would leave it dangling.
    SaveData::ObjectData& first = record.AddNewObjectData(5, State::Opened, 3);
    ASSERT_TRUE(record.object_data.has_value());
    EXPECT_EQ(first.object_id, 5);
    EXPECT_EQ(first.paid_block_num, 0);
    first.paid_block_num = 12;
    record.AddNewObjectData(8, State::Closed, 0);

    // Adding a known id updates the entry: state and created count are replaced, while the paid
    // count of 12 stays and the size remains 2.
    SaveData::ObjectData& again = record.AddNewObjectData(5, State::Completed, 7);
    EXPECT_EQ(&again, &first) << "the existing entry, still at its address after another was added";
    ASSERT_EQ(record.object_data->size(), 2u);
    EXPECT_EQ(again.state, State::Completed);
    EXPECT_EQ(again.created_block_num, 7);
    EXPECT_EQ(again.paid_block_num, 12);
    EXPECT_EQ(record.object_data->back().object_id, 8);
}

TEST(SaveDataRecord, DuplicateIdsResolveToTheFirstEntry) {
    SaveData record;
    std::string error;
    ASSERT_TRUE(SaveData::FromJson(R"({"object_data":[{"object_id":4,"state":1,"paid_block_num":10},)"
                                   R"({"object_id":4,"state":2,"paid_block_num":20}],"clear_count":0})",
                                   record, error))
        << error;
    ASSERT_NE(record.GetObjectData(4), nullptr);
    EXPECT_EQ(record.GetObjectData(4)->paid_block_num, 10);
    // The update finds its entry as a lookup does, by the first match, and adds no third one. The
    // created count was absent from the text, so the untouched second entry still has 0.
    record.AddNewObjectData(4, State::Completed, 6);
    EXPECT_EQ(record.object_data->size(), 2u);
    EXPECT_EQ(record.object_data->front().created_block_num, 6);
    EXPECT_EQ(record.object_data->back().created_block_num, 0) << "the second duplicate is left alone";
}

TEST(SaveDataRecord, ClearCount) {
    SaveData record;
    record.AddClearCount();
    record.AddClearCount();
    EXPECT_EQ(record.GetClearCount(), 2);
    // Replaces the count rather than adding to it: 9, not 2 + 9.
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
    // The unset list is written as an empty array, not as null or a missing key.
    EXPECT_EQ(SaveData().ToJson(), R"({"object_data":[],"clear_count":0})");
}

TEST(SaveDataJson, ReadsKeysByNameWithDefaults) {
    struct Case {
        const char* text;
        size_t entries;
        int clearCount;
    };
    // Missing keys and a null list fall back to no entries and a count of 0. The last case
    // shuffles the order and adds unknown keys at both levels, which are ignored.
    const Case cases[] = {
        {"{}", 0, 0},
        {R"({"clear_count":4})", 0, 4},
        {R"({"object_data":null,"clear_count":2})", 0, 2},
        {R"({"object_data":[],"clear_count":1})", 0, 1},
        {R"({"clear_count":3,"future_key":"x","object_data":[{"state":1,"object_id":6,"extra":true}]})", 1,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveData record;
        std::string error;
        ASSERT_TRUE(SaveData::FromJson(c.text, record, error)) << error;
        // The list may still be unset after a successful read, so that counts as 0 entries here.
        EXPECT_EQ(record.object_data ? record.object_data->size() : 0u, c.entries);
        EXPECT_EQ(record.clear_count, c.clearCount);
    }
    SaveData record;
    std::string error;
    // The entry gives only its state and id, so both block counts must come out as 0.
    ASSERT_TRUE(SaveData::FromJson(R"({"object_data":[{"state":1,"object_id":6}]})", record, error));
    const SaveData::ObjectData* entry = record.GetObjectData(6);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, State::Opened);
    EXPECT_EQ(entry->paid_block_num, 0);
    EXPECT_EQ(entry->created_block_num, 0);
}

TEST(SaveDataJson, RejectsTextThatIsNoRecord) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Byte positions count from 1, and cut-off text is reported one past its end: the second text
    // is 31 bytes long, hence byte 32. Errors inside valid JSON name the path to the bad value,
    // with list entries counted from 0. 1.5 is no integer, and 4294967296 is 2 to the power of 32,
    // too large for a 32-bit count.
    const Case cases[] = {
        {"", "not valid JSON at byte 1"},
        {R"({"object_data":[{"object_id":1,)", "not valid JSON at byte 32"},
        {"null", "expected one JSON object"},
        {"[]", "expected one JSON object"},
        {R"({"object_data":5})", "/object_data: expected an array"},
        {R"({"object_data":[1]})", "/object_data/0: expected an object"},
        {R"({"object_data":[{"object_id":"1"}]})", "/object_data/0/object_id"},
        {R"({"object_data":[{"object_id":1,"state":3}]})", "/object_data/0/state: 3 is not a progress state"},
        {R"({"object_data":[{"object_id":1,"state":-1}]})", "/object_data/0/state"},
        {R"({"clear_count":1.5})", "/clear_count"},
        {R"({"clear_count":4294967296})", "/clear_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveData record;
        // A value other than the default, so a target that was reset to 0 can be told from one
        // left alone.
        record.SetClearCount(77);
        std::string error;
        EXPECT_FALSE(SaveData::FromJson(c.text, record, error));
        // Only part of the message has to match, so a case can give just the path and leave the
        // wording open.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(record.clear_count, 77) << "a rejected text leaves the target alone";
    }
}
