#pragma once
// Colours a stage object's pieces by its payment progress: in list order, up to half of the
// pieces while the object is unfinished, every piece once it is complete; the rest show the base
// material. An object may bring a palette of its own (m_BlockColorParam): its pieces then read their
// indices from it, so one entry recolours the whole object.
#include "Games/Scenes/MainGame/Objects/BlockColorChanger.h"
#include "Games/Scenes/MainGame/Objects/IObjectDataOwner.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

class ObjectColorChanger : public Engine::Component {
    ENGINE_COMPONENT(ObjectColorChanger)
public:
    void Coloring();

    // Pieces coloured last time, from the first in the list.
    int ColoredCount() const { return m_ColoredCount; }
    // An edited palette shows at once on an object that has its progress.
    void OnValidate() override;

private:
    Engine::Ref<IObjectDataOwner> m_StageObject;
    std::vector<Engine::Ref<BlockColorChanger>> m_BlockColorChangers;
    std::shared_ptr<BlockColorParam> m_BlockColorParam; // none: each piece keeps its own palette
    int m_ColoredCount = 0;
    bool m_ReportedNoStageObject = false;
};

} // namespace Games::Scenes::MainGame::Objects
