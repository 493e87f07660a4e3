#include "Games/Saves/SaveData.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Games::Saves {
namespace {

bool ReadInt(const nlohmann::json& object, const char* key, const std::string& where, int32_t& out,
             std::string& error) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
    constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
    bool fits = false;
    if (it->is_number_unsigned())
        fits = it->get<uint64_t>() <= static_cast<uint64_t>(HIGH);
    else if (it->is_number_integer())
        fits = it->get<int64_t>() >= LOW && it->get<int64_t>() <= HIGH;
    if (!fits) {
        error = where + "/" + key + ": expected a 32-bit integer, found " + it->dump();
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadEntry(const nlohmann::json& j, const std::string& where, SaveData::ObjectData& out,
               std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    int32_t state = 0;
    if (!ReadInt(j, "object_id", where, out.object_id, error) || !ReadInt(j, "state", where, state, error) ||
        !ReadInt(j, "paid_block_num", where, out.paid_block_num, error) ||
        !ReadInt(j, "created_block_num", where, out.created_block_num, error))
        return false;
    if (state < static_cast<int>(SaveData::ObjectData::State::Closed) ||
        state > static_cast<int>(SaveData::ObjectData::State::Completed)) {
        error = where + "/state: " + std::to_string(state) + " is not a progress state";
        return false;
    }
    out.state = static_cast<SaveData::ObjectData::State>(state);
    return true;
}

} // namespace

SaveData::ObjectData* SaveData::GetObjectData(int objectId) {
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
    if (!object_data)
        object_data.emplace();
    ObjectData* entry = GetObjectData(objectId);
    if (!entry) {
        ObjectData added;
        added.object_id = objectId;
        entry = &object_data->emplace_back(added);
    }
    entry->state = state;
    entry->created_block_num = ceratedBlockNum;
    return *entry;
}

std::string SaveData::ToJson() const {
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

bool SaveData::FromJson(const std::string& text, SaveData& out, std::string& error) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = "not valid JSON at byte " + std::to_string(e.byte);
        return false;
    }
    if (!root.is_object()) {
        error = "expected one JSON object, found " + std::string(root.type_name());
        return false;
    }
    SaveData record;
    if (auto it = root.find("object_data"); it != root.end() && !it->is_null()) {
        if (!it->is_array()) {
            error = "/object_data: expected an array";
            return false;
        }
        record.object_data.emplace();
        for (size_t i = 0; i < it->size(); ++i) {
            ObjectData entry;
            if (!ReadEntry((*it)[i], "/object_data/" + std::to_string(i), entry, error))
                return false;
            record.object_data->push_back(entry);
        }
    }
    if (!ReadInt(root, "clear_count", "", record.clear_count, error))
        return false;
    out = std::move(record);
    return true;
}

} // namespace Games::Saves
