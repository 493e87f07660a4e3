/*
 * Plays effects by type, creating instances only when none is idle. PlayEffect takes the type's
 * pool, looks there for an inactive instance, and otherwise instantiates the template found
 * through m_EffectParam; both paths end in Effect::Init, which places and activates the instance.
 * An instance returns to use simply by being inactive, so nothing here hands it back.
 */
#include "Games/Effects/EffectManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

#include <algorithm>

namespace Games::Effects {

ENGINE_REGISTER_COMPONENT(EffectManager) {
    fields.Base<Libraries::Singletons::SingletonBehaviour<EffectManager>>();
    fields.Add("m_EffectParam", &EffectManager::m_EffectParam);
}

void EffectManager::Awake() {
    SingletonBehaviour<EffectManager>::Awake();
    if (!m_EffectParam)
        Engine::Log::Error("EffectManager on '{}': m_EffectParam is not set; no effect will play",
                           GetSceneObject()->Name());
}

Effect* EffectManager::PlayEffect(EffectParam::EffectType type, const Engine::Vector3& pos,
                                  Engine::Transform* parent, float lifeTime) {
    // The lookup creates the pool if needed, so even a play that then fails leaves an empty pool
    // for FindPool to return.
    Pool& pool = SafeGetPool(type);
    Effect* effect = SearchUnusedEffect(pool);
    if (effect) {
        // A reused instance may still hang under the parent of its previous play.
        effect->GetTransform()->SetParent(parent, true);
    } else {
        std::shared_ptr<Engine::Template> effectTemplate = SearchEffect(type);
        if (!effectTemplate)
            return nullptr;
        Engine::SceneObject* instance = Engine::Instantiate(*effectTemplate, parent, false);
        if (!instance)
            return nullptr;
        effect = instance->AddComponent<Effect>();
        // Only new instances are added; a reused one already has its entry.
        pool.emplace_back(effect);
    }
    effect->Init(type, this, pos, lifeTime);
    return effect;
}

void EffectManager::RemoveEffectFromPool(EffectParam::EffectType type, Effect* effect) {
    auto it = m_PoolEffect.find(type);
    if (it == m_PoolEffect.end())
        return;
    // A null effect would match every entry whose reference has gone empty.
    std::erase_if(it->second, [effect](const Engine::Ref<Effect>& entry) { return entry.Get() == effect; });
}

void EffectManager::Clear() {
    for (auto& [type, pool] : m_PoolEffect) {
        for (const Engine::Ref<Effect>& entry : pool)
            if (Effect* effect = entry.Get())
                Engine::World::Current().Destroy(effect->GetSceneObject());
        // References are dropped along with the destroy requests, so a later play starts from new
        // instances.
        pool.clear();
    }
    m_PoolEffect.clear();
}

const EffectManager::Pool* EffectManager::FindPool(EffectParam::EffectType type) const {
    auto it = m_PoolEffect.find(type);
    return it != m_PoolEffect.end() ? &it->second : nullptr;
}

EffectManager::Pool& EffectManager::SafeGetPool(EffectParam::EffectType type) {
    return m_PoolEffect[type];
}

Effect* EffectManager::SearchUnusedEffect(const Pool& pool) {
    for (const Engine::Ref<Effect>& entry : pool) {
        Effect* effect = entry.Get();
        if (!effect)
            continue;
        // An instance whose object is torn down at the end of this frame is no longer usable.
        const Engine::SceneObject* object = effect->GetSceneObject();
        // The object's own flag counts, so an effect switched off only through an inactive parent
        // is still in use.
        if (!object->IsDestroyRequested() && !object->ActiveSelf())
            return effect;
    }
    return nullptr;
}

std::shared_ptr<Engine::Template> EffectManager::SearchEffect(EffectParam::EffectType type) const {
    // Without m_EffectParam the type is reported as unregistered; an entry with a null template
    // passes this check and returns null without an error line.
    const EffectParam::EffectData* data = m_EffectParam ? m_EffectParam->GetData(type) : nullptr;
    if (!data) {
        Engine::Log::Error(
            "エフェクト[{}]が登録されていません。 (no effect template is set for it; nothing is shown)",
            EffectParam::EffectTypeName(type));
        return nullptr;
    }
    return data->EffectTemplate();
}

} // namespace Games::Effects
