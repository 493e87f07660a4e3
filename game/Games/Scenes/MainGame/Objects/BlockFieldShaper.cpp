/*
 * Registers a field's size in blocks together with its params, box, frame and label; there is no
 * further logic, and the size is stored, not computed from the box.
 */
#include "Games/Scenes/MainGame/Objects/BlockFieldShaper.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(BlockFieldShaper) {
    fields.Add("m_Width", &BlockFieldShaper::m_Width);
    fields.Add("m_Depth", &BlockFieldShaper::m_Depth);
    fields.Add("m_BlockFieldParam", &BlockFieldShaper::m_BlockFieldParam);
    fields.Add("m_Box", &BlockFieldShaper::m_Box);
    fields.Add("m_Frame", &BlockFieldShaper::m_Frame);
    fields.Add("m_Text", &BlockFieldShaper::m_Text);
}

} // namespace Games::Scenes::MainGame::Objects
