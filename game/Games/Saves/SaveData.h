#pragma once
// All of the player's progress: one entry per stage object and the stage's clear count. Written
// as compact JSON with the keys in field order.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Games::Saves {

class SaveData {
public:
    class ObjectData {
    public:
        // Shared by the whole game. States only rise.
        enum class State : int { Closed = 0, Opened = 1, Completed = 2 };

        int32_t object_id = 0;
        State state = State::Closed;
        int32_t paid_block_num = 0;
        // Produced and not yet collected; laid out again at load.
        int32_t created_block_num = 0;
    };

    // In the order the entries were added; none in a new record. A deque, so an entry keeps its
    // address while others are added.
    std::optional<std::deque<ObjectData>> object_data;
    int32_t clear_count = 0;

    // The first entry with this id, or null.
    ObjectData* GetObjectData(int objectId);
    const ObjectData* GetObjectData(int objectId) const;
    // Finds or appends the entry, then sets its state and produced count; the paid count of an
    // existing entry is kept.
    ObjectData& AddNewObjectData(int objectId, ObjectData::State state, int ceratedBlockNum);

    void AddClearCount() { ++clear_count; }
    void SetClearCount(int value) { clear_count = value; }
    int GetClearCount() const { return clear_count; }

    // A copy fit to be written when the game has `capacity` objects: every entry whose id
    // `isKnown` names, and entries of other ids in their order while the total stays within
    // `capacity`, so that a save never grows past what the game can speak of.
    SaveData Bounded(const std::function<bool(int32_t)>& isKnown, size_t capacity) const;

    // {"object_data":[{"object_id":1,"state":2,"paid_block_num":30,"created_block_num":0}],"clear_count":1}
    std::string ToJson() const;
    // Keys are matched by name, unknown ones ignored unread; a missing object_data means no
    // entries. The text is first cut into its members and entries without parsing, then each is
    // parsed alone (Engine::ParseJsonText: deep nesting and numbers beyond a double are refused),
    // so that a fault inside one entry costs that entry only. False, with the reason in `error`,
    // for text that is no such record (out is then untouched): not one JSON object, cut no further,
    // or an object with neither object_data nor clear_count. Each loss adds one line naming its
    // JSON path to `dropped`: an entry that is not an object, has no object_id, repeats an id read
    // before, or has a value out of range or of a wrong type is left out; an object_data that is
    // no array (null included) gives no entries; a bad clear count reads 0.
    static bool FromJson(const std::string& text, SaveData& out, std::string& error,
                         std::vector<std::string>* dropped = nullptr);
};

} // namespace Games::Saves
