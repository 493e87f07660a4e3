/*
 * Reads the sound table from asset data and hands out its entries. The number behind an SEType is
 * its position in the list, so the data must follow the order of the enum, with an entry at 0 for
 * None.
 */
#include "Games/Audios/SEParam.h"

#include "engine/core/Log.h"

namespace Games::Audios {

ENGINE_REGISTER_ASSET(SEParam) {
    fields.Add("m_SoundEffects", &SEParam::m_SoundEffects);
}

void SEParam::SEData::RegisterFields(Engine::FieldList<SEData>& fields) {
    fields.Add("m_Clip", &SEData::m_Clip);
    fields.Add("m_Volume", &SEData::m_Volume);
    fields.Add("m_MaxPlayingCount", &SEData::m_MaxPlayingCount);
}

const SEParam::SEData* SEParam::GetData(SEType seType) const {
    const int index = static_cast<int>(seType);
    // Negative values must be caught too, since the cast to size_t below would turn them into huge
    // indices. With 4 entries in the list, Payment (4) is already out of range and gives null.
    if (index < 0 || index >= static_cast<int>(m_SoundEffects.size())) {
        Engine::Log::Error("無効な番号です。SEType[{}] (SEParam has no sound at this index; nothing plays)",
                           SETypeName(seType));
        return nullptr;
    }
    return &m_SoundEffects[static_cast<size_t>(index)];
}

std::string SEParam::SETypeName(SEType seType) {
    switch (seType) {
    case SEType::None:
        return "None";
    case SEType::CollectAndPayment:
        return "CollectAndPayment";
    case SEType::AppearanceAndComplete:
        return "AppearanceAndComplete";
    case SEType::MaxBlockHave:
        return "MaxBlockHave";
    case SEType::Payment:
        return "Payment";
    case SEType::Appearance:
        return "Appearance";
    case SEType::Clear:
        return "Clear";
    case SEType::Button:
        return "Button";
    case SEType::StageReset:
        return "StageReset";
    }
    return std::to_string(static_cast<int>(seType));
}

} // namespace Games::Audios
