/*
 * Registers the asset's three gesture thresholds as named fields; it has no other logic.
 */
#include "Games/Touchies/TouchParam.h"

namespace Games::Touchies {

ENGINE_REGISTER_ASSET(TouchParam) {
    fields.Add("m_FlickMaxTime", &TouchParam::m_FlickMaxTime);
    fields.Add("m_FlickMinRange", &TouchParam::m_FlickMinRange);
    fields.Add("m_SwipeMinRange", &TouchParam::m_SwipeMinRange);
}

} // namespace Games::Touchies
