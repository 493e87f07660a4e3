/*
 * Registers the save interval as a named field of the SaveParam asset.
 */
#include "Games/Saves/SaveParam.h"

namespace Games::Saves {

ENGINE_REGISTER_ASSET(SaveParam) {
    fields.Add("m_SaveInterval", &SaveParam::m_SaveInterval);
}

} // namespace Games::Saves
