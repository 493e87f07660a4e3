#pragma once
// Helpers the benchmarks share for loading a stage with extra work: component fields set as a
// scene document would, a repeatable scatter of positions, a stream of blocks in flight and more
// walkers.
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace BenchSupport {

// Component fields as a scene document gives them.
inline void SetFields(Engine::Component& component, const nlohmann::json& fields) {
    Engine::LoadContext ctx("benchmark");
    ctx.SetRoot(component.GetSceneObject());
    Engine::TypeRegistry::ReadComponentFields(component, fields, ctx);
    ctx.RunDeferred();
}

// A spread of points in [-1, 1] that looks random and is the same every run.
inline float Scatter(int i, int salt) {
    const float v =
        std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(salt) * 78.233f) * 43758.547f;
    return (v - std::floor(v)) * 2.0f - 1.0f;
}

// Blocks in flight over a centre: each is launched from above to a spot near it, lands and goes
// back to the pool; Keep tops the stream up to the wanted number.
class FlyingBlocks {
public:
    using Block = Games::Scenes::MainGame::Objects::Block;

    void Keep(Games::Scenes::MainGame::Objects::BlockCreator& creator, Engine::Vector3 centre, int wanted) {
        std::erase_if(m_Flying, [](const Engine::Ref<Block>& b) {
            return !b || b->CurrentState() != Block::State::Paymenting;
        });
        while (static_cast<int>(m_Flying.size()) < wanted) {
            Block* block = creator.Get();
            if (!block)
                return;
            ++m_Launched;
            block->SetEnableCollider(false);
            const Engine::Vector3 from =
                centre + Engine::Vector3(Scatter(m_Launched, 1) * 8.0f, 4.0f + Scatter(m_Launched, 2) * 2.0f,
                                         Scatter(m_Launched, 3) * 8.0f);
            const Engine::Vector3 to =
                centre + Engine::Vector3(Scatter(m_Launched, 4) * 6.0f, 0.5f, Scatter(m_Launched, 5) * 6.0f);
            block->GetTransform()->SetPosition(from);
            block->StartPayment(to, 1.0f + 0.5f * (Scatter(m_Launched, 6) + 1.0f));
            m_Flying.emplace_back(block);
        }
    }
    int Count() const { return static_cast<int>(m_Flying.size()); }

private:
    std::vector<Engine::Ref<Block>> m_Flying;
    int m_Launched = 0;
};

// More villagers on the town's walking targets, up to `wanted` walkers in all; how many there are.
inline int AddWalkers(Engine::World& world, int wanted) {
    using namespace Games::Scenes::MainGame::NonPlayers;
    const std::vector<NonPlayerTargetPointer*> targets = world.FindObjectsOfType<NonPlayerTargetPointer>();
    int count = static_cast<int>(world.FindObjectsOfType<NonPlayer>().size());
    std::shared_ptr<Engine::Template> villager =
        Engine::Template::LoadAsset("Templates/Stage/Characters/Villager");
    if (!villager || targets.empty())
        return count;
    for (int i = 0; count < wanted; ++i, ++count) {
        const Engine::Vector3 at =
            targets[static_cast<size_t>(i) % targets.size()]->GetTransform()->Position() +
            Engine::Vector3(Scatter(i, 7) * 0.8f, 0.0f, Scatter(i, 8) * 0.8f);
        Engine::Instantiate(*villager, at, Engine::Math::Identity());
    }
    return count;
}

} // namespace BenchSupport
