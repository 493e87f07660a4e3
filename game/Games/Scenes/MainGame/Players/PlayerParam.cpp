/*
 * Registers the movement values under their field names; PlayerMover reads them afresh in each
 * physics step instead of keeping copies.
 */
#include "Games/Scenes/MainGame/Players/PlayerParam.h"

namespace Games::Scenes::MainGame::Players {

ENGINE_REGISTER_ASSET(PlayerParam) {
    fields.Add("m_InputRangeMax", &PlayerParam::m_InputRangeMax);
    fields.Add("m_MoveSpeed", &PlayerParam::m_MoveSpeed);
    fields.Add("m_MaxSpeed", &PlayerParam::m_MaxSpeed);
    fields.Add("m_MoveForceMultiplier", &PlayerParam::m_MoveForceMultiplier);
}

} // namespace Games::Scenes::MainGame::Players
