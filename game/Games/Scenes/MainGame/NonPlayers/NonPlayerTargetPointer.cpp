/*
 * Offers a scene object as a walking target: it registers with the manager on Start, after which
 * its visibility decides whether it can be picked and its position is where the walker is sent.
 */
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"

#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Games::Scenes::MainGame::NonPlayers {

ENGINE_REGISTER_COMPONENT(NonPlayerTargetPointer) {}

void NonPlayerTargetPointer::Start() {
    NonPlayerManager* manager = NonPlayerManager::Instance();
    if (!manager) {
        Engine::Log::Error("NonPlayerTargetPointer '{}': there is no NonPlayerManager to register with",
                           GetSceneObject()->Name());
        return;
    }
    manager->AddNonPlayerTargetPointer(this);
}

Engine::Vector3 NonPlayerTargetPointer::GetPosition() const {
    // Read at the time of the call, so a walk heads for where the point is when that walk begins.
    return GetTransform()->Position();
}

bool NonPlayerTargetPointer::IsActive() const {
    return GetSceneObject()->ActiveInHierarchy();
}

} // namespace Games::Scenes::MainGame::NonPlayers
