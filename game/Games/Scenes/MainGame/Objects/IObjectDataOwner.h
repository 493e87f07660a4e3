#pragma once
// What owns a stage object's progress record (the stage object). The colour changer reads the
// record through it, so it needs no more of the stage object than this.
#include "Games/Scenes/MainGame/Objects/ObjectData.h"

namespace Games::Scenes::MainGame::Objects {

class IObjectDataOwner {
public:
    virtual ~IObjectDataOwner() = default;
    // The progress record; null while the owner has none.
    virtual Objects::ObjectData* ObjectData() const = 0;
};

} // namespace Games::Scenes::MainGame::Objects
