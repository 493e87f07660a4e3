/*
 * Asks on waking whether the data folder is read-only, sets the notice's visibility from the
 * answer and keeps it for IsShowing, which FieldLabelUI reads.
 */
#include "Games/Scenes/MainGame/UIs/DataFolderNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Paths.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(DataFolderNotice) {
    fields.Add("m_Root", &DataFolderNotice::m_Root);
}

void DataFolderNotice::Awake() {
    m_Showing = Engine::Paths::IsPersistentDataReadOnly();
    if (Engine::SceneObject* root = m_Root.Get())
        root->SetActive(m_Showing);
}

} // namespace Games::Scenes::MainGame::UIs
