/*
 * Finds an effect's data by using the type's number as a position in m_Effects. The list must
 * therefore follow the enumeration's order, with None occupying slot 0.
 */
#include "Games/Effects/EffectParam.h"

#include "engine/core/Log.h"

namespace Games::Effects {

ENGINE_REGISTER_ASSET(EffectParam) {
    fields.Add("m_Effects", &EffectParam::m_Effects);
}

void EffectParam::EffectData::RegisterFields(Engine::FieldList<EffectData>& fields) {
    fields.Add("m_EffectTemplate", &EffectData::m_EffectTemplate);
}

const EffectParam::EffectData* EffectParam::GetData(EffectType key) const {
    const int index = static_cast<int>(key);
    // With three entries, ObjectComplete (2) is found, while ObjectComplete2 (3) logs an error and
    // gives null.
    if (index < 0 || index >= static_cast<int>(m_Effects.size())) {
        Engine::Log::Error("無効な番号です。EffectType[{}] (EffectParam has no effect at this index)",
                           EffectTypeName(key));
        return nullptr;
    }
    // Points into m_Effects, so it holds only while that list is not resized.
    return &m_Effects[static_cast<size_t>(index)];
}

std::string EffectParam::EffectTypeName(EffectType type) {
    switch (type) {
    case EffectType::None:
        return "None";
    case EffectType::ObjectAppearance:
        return "ObjectAppearance";
    case EffectType::ObjectComplete:
        return "ObjectComplete";
    case EffectType::ObjectComplete2:
        return "ObjectComplete2";
    case EffectType::NonPlayerAppearance:
        return "NonPlayerAppearance";
    }
    // Reached by values without a case: 7 gives "7", which keeps GetData's error line readable.
    return std::to_string(static_cast<int>(type));
}

} // namespace Games::Effects
