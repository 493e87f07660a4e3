#pragma once
// Shows the game's particle effects from per-type pools of instances (Object Pool): an idle
// instance is reused in list order, otherwise a new one is made from the type's template. The
// instances belong to the scene they are parented into; the pools only refer to them.
#include "Games/Effects/Effect.h"
#include "Games/Effects/EffectParam.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <vector>

namespace Games::Effects {

class EffectManager : public Libraries::Singletons::SingletonBehaviour<EffectManager> {
    ENGINE_COMPONENT(EffectManager)
public:
    using Pool = std::vector<Engine::Ref<Effect>>;

    // Plays type at a world position under parent (null: the scene root). Null when the type has
    // no template.
    Effect* PlayEffect(EffectParam::EffectType type, const Engine::Vector3& pos, Engine::Transform* parent,
                       float lifeTime);
    void RemoveEffectFromPool(EffectParam::EffectType type, Effect* effect);
    // Destroys every pooled instance and forgets the pools.
    void Clear();

    // The pool of type, or null before its first use.
    const Pool* FindPool(EffectParam::EffectType type) const;

protected:
    void Awake() override;

private:
    Pool& SafeGetPool(EffectParam::EffectType type);
    static Effect* SearchUnusedEffect(const Pool& pool);
    std::shared_ptr<Engine::Template> SearchEffect(EffectParam::EffectType type) const;

    std::shared_ptr<EffectParam> m_EffectParam;
    std::map<EffectParam::EffectType, Pool> m_PoolEffect;
};

} // namespace Games::Effects
