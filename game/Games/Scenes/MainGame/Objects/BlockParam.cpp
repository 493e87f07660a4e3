/*
 * Registers the block's dimensions and price; BlockCreateField refuses to start with a price below
 * 1 or a width or depth of zero or less.
 */
#include "Games/Scenes/MainGame/Objects/BlockParam.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(BlockParam) {
    fields.Add("m_Width", &BlockParam::m_Width);
    fields.Add("m_Height", &BlockParam::m_Height);
    fields.Add("m_Depth", &BlockParam::m_Depth);
    fields.Add("m_Price", &BlockParam::m_Price);
}

} // namespace Games::Scenes::MainGame::Objects
