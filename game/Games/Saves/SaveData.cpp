#include "Games/Saves/SaveData.h"

#include "engine/scene/JsonFile.h"

#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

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
    int32_t state = 0;
    const Field fields[] = {{"object_id", INT32_LOW, &out.object_id},
                            {"state", 0, &state},
                            {"paid_block_num", 0, &out.paid_block_num},
                            {"created_block_num", 0, &out.created_block_num}};
    if (!j.contains("object_id")) {
        reason = where + ": has no object_id";
        return false;
    }
    for (const Field& field : fields) {
        auto it = j.find(field.key);
        if (it == j.end())
            continue;
        const int64_t high = field.target == &state
                                 ? static_cast<int64_t>(SaveData::ObjectData::State::Completed)
                                 : INT32_HIGH;
        std::string why;
        if (!ReadInt(*it, field.low, high, *field.target, why)) {
            reason = fmt::format("{}/{}: {}", where, field.key, why);
            return false;
        }
    }
    out.state = static_cast<SaveData::ObjectData::State>(state);
    return true;
}

// Cuts JSON text into the spans of an object's members and an array's elements without building
// anything: strings are skipped whole and brackets counted, so whatever is wrong inside one value
// (a bad number, deep nesting, a broken string) stays inside its span and is found when that span
// alone is parsed. False when the text does not even have that shape.
class Cutter {
public:
    // The engine's JSON reader ends a text at its first NUL byte (a file padded with zeros after a
    // crash reads as what precedes them): the cutter sees the same text.
    explicit Cutter(std::string_view text) : m_Text(text.substr(0, text.find('\0'))) {}

    struct Member {
        std::string_view key; // quotes included: parsed like any value
        std::string_view value;
    };
    // The whole text as one object.
    bool Object(std::vector<Member>& members) {
        constexpr std::string_view BOM = "\xEF\xBB\xBF";
        if (m_Text.substr(0, BOM.size()) == BOM)
            m_Pos = BOM.size();
        if (!Take('{'))
            return false;
        if (Take('}'))
            return AtEnd();
        do {
            Member member;
            SkipSpace();
            if (!Peek('"') || !Value(member.key) || !Take(':') || !Value(member.value))
                return false;
            members.push_back(member);
        } while (Take(','));
        return Take('}') && AtEnd();
    }
    // `span` as one array; an element may be empty ("[1,]").
    static bool Array(std::string_view span, std::vector<std::string_view>& elements) {
        Cutter cutter(span);
        if (!cutter.Take('['))
            return false;
        if (cutter.Take(']'))
            return cutter.AtEnd();
        do {
            std::string_view element;
            if (!cutter.Value(element))
                return false;
            elements.push_back(element);
        } while (cutter.Take(','));
        return cutter.Take(']') && cutter.AtEnd();
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void SkipSpace() {
        while (m_Pos < m_Text.size() && IsSpace(m_Text[m_Pos]))
            ++m_Pos;
    }
    bool Peek(char c) const { return m_Pos < m_Text.size() && m_Text[m_Pos] == c; }
    // Skips space and `c`; false, taking nothing, when `c` is not next.
    bool Take(char c) {
        SkipSpace();
        if (!Peek(c))
            return false;
        ++m_Pos;
        return true;
    }
    bool AtEnd() {
        SkipSpace();
        return m_Pos == m_Text.size();
    }
    // Past the closing quote of the string that starts here.
    bool SkipString() {
        for (++m_Pos; m_Pos < m_Text.size(); ++m_Pos) {
            if (m_Text[m_Pos] == '\\')
                ++m_Pos;
            else if (m_Text[m_Pos] == '"') {
                ++m_Pos;
                return true;
            }
        }
        return false;
    }
    // One value: a string, a bracketed span (any bracket closes any), or a bare token that ends
    // at a comma, a closing bracket or space. Empty when nothing is there.
    bool Value(std::string_view& out) {
        SkipSpace();
        const size_t start = m_Pos;
        size_t depth = 0;
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c == '"') {
                if (!SkipString())
                    return false;
            } else if (c == '[' || c == '{') {
                ++depth;
                ++m_Pos;
            } else if (c == ']' || c == '}') {
                if (depth == 0)
                    break;
                --depth;
                ++m_Pos;
            } else if (depth == 0 && (c == ',' || c == ':' || IsSpace(c))) {
                break;
            } else {
                ++m_Pos;
            }
            if (depth == 0 && (c == '"' || c == ']' || c == '}'))
                break;
        }
        if (depth != 0)
            return false;
        out = m_Text.substr(start, m_Pos - start);
        return true;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
};

// Why the text is no record at all, when the cutter could not cut it.
std::string WholeTextFault(const std::string& text) {
    nlohmann::json root;
    std::string error;
    if (!Engine::ParseJsonText(text, "its text", root, error))
        return error;
    if (!root.is_object())
        return "expected one JSON object, found " + std::string(root.type_name());
    return "its text could not be cut into entries";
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

SaveData SaveData::Bounded(const std::function<bool(int32_t)>& isKnown, size_t capacity) const {
    SaveData bounded;
    bounded.clear_count = clear_count;
    if (!object_data)
        return bounded;
    size_t known = 0;
    for (const ObjectData& entry : *object_data)
        known += isKnown(entry.object_id) ? 1 : 0;
    size_t room = capacity > known ? capacity - known : 0;
    bounded.object_data.emplace();
    for (const ObjectData& entry : *object_data) {
        if (bounded.object_data->size() == capacity)
            break;
        if (isKnown(entry.object_id))
            bounded.object_data->push_back(entry);
        else if (room > 0) {
            bounded.object_data->push_back(entry);
            --room;
        }
    }
    return bounded;
}

bool SaveData::FromJson(const std::string& text, SaveData& out, std::string& error,
                        std::vector<std::string>* dropped) {
    std::vector<Cutter::Member> members;
    if (!Cutter(text).Object(members)) {
        error = WholeTextFault(text);
        return false;
    }
    auto drop = [dropped](std::string line) {
        if (dropped)
            dropped->push_back(std::move(line));
    };
    // Each value is parsed alone, through the engine's reader with its limits; its line names the
    // value's JSON path.
    auto parse = [](std::string_view span, const std::string& where, nlohmann::json& value,
                    std::string& why) { return Engine::ParseJsonText(span, where, value, why); };
    SaveData record;
    bool isRecord = false;
    bool hasEntries = false;
    bool hasClearCount = false;
    for (const Cutter::Member& member : members) {
        nlohmann::json key;
        std::string why;
        if (!parse(member.key, "/", key, why) || !key.is_string()) {
            drop("/: a key is not a valid JSON string; its value is ignored");
            continue;
        }
        const std::string name = key.get<std::string>();
        const bool isEntries = name == "object_data";
        if (!isEntries && name != "clear_count")
            continue; // unknown keys are ignored unread
        isRecord = true;
        bool& seen = isEntries ? hasEntries : hasClearCount;
        if (seen) {
            drop(fmt::format("/{}: the key is repeated; the first one is used", name));
            continue;
        }
        seen = true;
        if (!isEntries) {
            nlohmann::json value;
            if (!parse(member.value, "/clear_count", value, why))
                drop(why + "; the count starts at 0");
            else if (!ReadInt(value, 0, INT32_HIGH, record.clear_count, why))
                drop("/clear_count: " + why + "; the count starts at 0");
            continue;
        }
        record.object_data.emplace();
        std::vector<std::string_view> spans;
        if (!Cutter::Array(member.value, spans)) {
            nlohmann::json value;
            const std::string kind = parse(member.value, "/object_data", value, why)
                                         ? "found " + std::string(value.type_name())
                                         : "found no JSON value";
            drop("/object_data: expected an array, " + kind + "; no entries are read");
            continue;
        }
        std::unordered_map<int32_t, size_t> entryOfId;
        for (size_t i = 0; i < spans.size(); ++i) {
            const std::string where = "/object_data/" + std::to_string(i);
            nlohmann::json value;
            ObjectData entry;
            if (!parse(spans[i], where, value, why) || !ReadEntry(value, where, entry, why)) {
                drop(why + "; the entry is dropped");
                continue;
            }
            if (auto [it, added] = entryOfId.emplace(entry.object_id, i); !added) {
                drop(fmt::format("{}/object_id: {} is already used by /object_data/{}; the entry is dropped",
                                 where, entry.object_id, it->second));
                continue;
            }
            record.object_data->push_back(entry);
        }
    }
    if (!isRecord) {
        error = "holds neither object_data nor clear_count: no save of this game";
        return false;
    }
    out = std::move(record);
    return true;
}

} // namespace Games::Saves
