/*
 * Registers the scale curve under its field name, so that asset data can fill it.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirectorParam.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(StageObjectAppearanceDirectorParam) {
    fields.Add("m_ScaleCurve", &StageObjectAppearanceDirectorParam::m_ScaleCurve);
}

} // namespace Games::Scenes::MainGame::Objects
