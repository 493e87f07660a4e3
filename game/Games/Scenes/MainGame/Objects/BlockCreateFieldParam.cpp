/*
 * Registers the collect interval that paces BlockCreateField's hand-over, under its field name.
 */
#include "Games/Scenes/MainGame/Objects/BlockCreateFieldParam.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(BlockCreateFieldParam) {
    fields.Add("m_CollectInterval", &BlockCreateFieldParam::m_CollectInterval);
}

} // namespace Games::Scenes::MainGame::Objects
