/*
 * Registers the capacity and the collect duration under their field names, beside the defaults set
 * in the header.
 */
#include "Games/Scenes/MainGame/Players/BackBasketParam.h"

namespace Games::Scenes::MainGame::Players {

ENGINE_REGISTER_ASSET(BackBasketParam) {
    fields.Add("m_MaxBlockNum", &BackBasketParam::m_MaxBlockNum);
    fields.Add("m_BlockCollectDuration", &BackBasketParam::m_BlockCollectDuration);
}

} // namespace Games::Scenes::MainGame::Players
