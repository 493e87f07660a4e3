/*
 * Registers the margin that shrinks a creation field's grid and the scale values used when a
 * collector enters or leaves.
 */
#include "Games/Scenes/MainGame/Objects/BlockFieldParam.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(BlockFieldParam) {
    fields.Add("m_Margin", &BlockFieldParam::m_Margin);
    fields.Add("m_EnterScale", &BlockFieldParam::m_EnterScale);
    fields.Add("m_EnterScaleDuration", &BlockFieldParam::m_EnterScaleDuration);
}

} // namespace Games::Scenes::MainGame::Objects
