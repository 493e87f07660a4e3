#pragma once
// The game's particle effects: one object template per effect type, in a table indexed by the
// type.
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Games::Effects {

class EffectParam : public Engine::Asset {
    ENGINE_ASSET(EffectParam)
public:
    enum class EffectType : int {
        None = 0,
        ObjectAppearance = 1,
        ObjectComplete = 2,
        ObjectComplete2 = 3,
        NonPlayerAppearance = 4,
    };

    struct EffectData {
        // May be null: the type then shows nothing.
        const std::shared_ptr<Engine::Template>& EffectTemplate() const { return m_EffectTemplate; }

        std::shared_ptr<Engine::Template> m_EffectTemplate;

        static void RegisterFields(Engine::FieldList<EffectData>& fields);
    };

    // The entry of key; null, with an error line, when the table has no such index.
    const EffectData* GetData(EffectType key) const;

    // The type's name, or its number when it has none.
    static std::string EffectTypeName(EffectType type);

private:
    std::vector<EffectData> m_Effects;
};

} // namespace Games::Effects
