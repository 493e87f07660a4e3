/*
 * Converts the progress record to and from JSON and looks up its entries by object id. FromJson
 * works in two levels: text that is not a JSON object fails as a whole, while a bad entry or clear
 * count costs only that value and is reported through the dropped list. ReadEntry checks one
 * entry, passing each number to ReadInt with its allowed range, and the reasons gain their JSON
 * path on the way back up.
 */
#include "Games/Saves/SaveData.h"

#include "engine/scene/JsonFile.h"

#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace Games::Saves {
namespace {

// A whole number within [low, high]; otherwise the reason, naming the JSON type and never the value.
bool ReadInt(const nlohmann::json& value, int64_t low, int64_t high, int32_t& out, std::string& reason) {
    bool fits = false;
    int64_t number = 0;
    // The parser stores non-negative whole numbers as unsigned. They are compared as unsigned
    // because 18446744073709551615 would turn into -1 as int64_t and pass as small. The lower
    // bound needs no test here, since the callers pass 0 or less for it.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        fits = u <= static_cast<uint64_t>(high);
        number = fits ? static_cast<int64_t>(u) : 0;
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
        fits = number >= low && number <= high;
    }
    if (!fits) {
        // An integer that fails was out of range; anything else had the wrong type, which includes
        // a fraction or 3.0, as these are stored as floating point.
        reason = value.is_number_integer() ? fmt::format("the whole number is out of range {}..{}", low, high)
                                           : fmt::format("expected a whole number from {} to {}, found {}",
                                                         low, high, value.type_name());
        return false;
    }
    out = static_cast<int32_t>(number);
    return true;
}

constexpr int64_t INT32_LOW = std::numeric_limits<int32_t>::min();
constexpr int64_t INT32_HIGH = std::numeric_limits<int32_t>::max();

// One entry; false, with the reason naming its JSON path, when any of its values is unusable.
bool ReadEntry(const nlohmann::json& j, const std::string& where, SaveData::ObjectData& out,
               std::string& reason) {
    if (!j.is_object()) {
        reason = fmt::format("{}: expected an object, found {}", where, j.type_name());
        return false;
    }
    struct Field {
        const char* key;
        int64_t low;
        int32_t* target;
    };
    // Read as a plain integer first and cast to State only after its range is checked. Its address
    // also serves below to pick the upper limit of 2, so a state of 3 is refused.
    int32_t state = 0;
    const Field fields[] = {{"object_id", INT32_LOW, &out.object_id},
                            {"state", 0, &state},
                            {"paid_block_num", 0, &out.paid_block_num},
                            {"created_block_num", 0, &out.created_block_num}};
    for (const Field& field : fields) {
        auto it = j.find(field.key);
        // A key that is absent keeps its default: {"object_id":5} reads as a Closed entry with
        // both counts 0.
        if (it == j.end())
            continue;
        const int64_t high = field.target == &state
                                 ? static_cast<int64_t>(SaveData::ObjectData::State::Completed)
                                 : INT32_HIGH;
        std::string why;
        // Fields before the failing one are already stored in out by then, so the caller must
        // discard the entry on false.
        if (!ReadInt(*it, field.low, high, *field.target, why)) {
            reason = fmt::format("{}/{}: {}", where, field.key, why);
            return false;
        }
    }
    out.state = static_cast<SaveData::ObjectData::State>(state);
    return true;
}

} // namespace

SaveData::ObjectData* SaveData::GetObjectData(int objectId) {
    // Shares the const search; the cast only takes back the const added here, as this overload is
    // called on a record that can be changed.
    return const_cast<ObjectData*>(static_cast<const SaveData*>(this)->GetObjectData(objectId));
}

const SaveData::ObjectData* SaveData::GetObjectData(int objectId) const {
    if (!object_data)
        return nullptr;
    for (const ObjectData& entry : *object_data)
        if (entry.object_id == objectId)
            return &entry;
    return nullptr;
}

SaveData::ObjectData& SaveData::AddNewObjectData(int objectId, ObjectData::State state, int ceratedBlockNum) {
    // Without this a new record would have no list to append to below.
    if (!object_data)
        object_data.emplace();
    ObjectData* entry = GetObjectData(objectId);
    if (!entry) {
        // Only the id is filled in, so a new entry starts with a paid count of 0.
        ObjectData added;
        added.object_id = objectId;
        entry = &object_data->emplace_back(added);
    }
    entry->state = state;
    entry->created_block_num = ceratedBlockNum;
    return *entry;
}

std::string SaveData::ToJson() const {
    // The ordered type keeps keys as inserted, where the plain one would sort them by name.
    // Starting from an array makes a record without entries write [] instead of null.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    if (object_data) {
        for (const ObjectData& entry : *object_data) {
            nlohmann::ordered_json e;
            e["object_id"] = entry.object_id;
            e["state"] = static_cast<int>(entry.state);
            e["paid_block_num"] = entry.paid_block_num;
            e["created_block_num"] = entry.created_block_num;
            entries.push_back(std::move(e));
        }
    }
    nlohmann::ordered_json root;
    root["object_data"] = std::move(entries);
    root["clear_count"] = clear_count;
    return root.dump();
}

bool SaveData::FromJson(const std::string& text, SaveData& out, std::string& error,
                        std::vector<std::string>* dropped) {
    // The engine's reader refuses deep nesting before building anything, and a number beyond a
    // double; its line names the document, which the caller does already.
    nlohmann::json root;
    if (!Engine::ParseJsonText(text, "its text", root, error))
        return false;
    if (!root.is_object()) {
        error = "expected one JSON object, found " + std::string(root.type_name());
        return false;
    }
    auto drop = [dropped](std::string line) {
        if (dropped)
            dropped->push_back(std::move(line));
    };
    // Everything is collected here and moved to out at the very end, which is how a failed read
    // leaves out as it was.
    SaveData record;
    if (auto it = root.find("object_data"); it != root.end() && !it->is_null()) {
        record.object_data.emplace();
        if (!it->is_array()) {
            drop(fmt::format("/object_data: expected an array, found {}; no entries are read",
                             it->type_name()));
        } else {
            // The index in a reported path is the position in the file, not in the list: if entry
            // 0 is dropped, a fault in the next is still named /object_data/1. Entries that repeat
            // an id are all kept, and GetObjectData finds the first.
            for (size_t i = 0; i < it->size(); ++i) {
                ObjectData entry;
                std::string reason;
                if (ReadEntry((*it)[i], "/object_data/" + std::to_string(i), entry, reason))
                    record.object_data->push_back(entry);
                else
                    drop(reason + "; the entry is dropped");
            }
        }
    }
    // Unlike object_data, a null is not taken as missing here: ReadInt refuses it and a line is
    // reported.
    if (auto it = root.find("clear_count"); it != root.end()) {
        std::string why;
        if (!ReadInt(*it, 0, INT32_HIGH, record.clear_count, why)) {
            record.clear_count = 0;
            drop("/clear_count: " + why + "; the count starts at 0");
        }
    }
    out = std::move(record);
    return true;
}

} // namespace Games::Saves
