#pragma once
// The object templates of the debug menu's widgets, in a table indexed by the widget kind.
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Debugs {

class DebugParam : public Engine::Asset {
    ENGINE_ASSET(DebugParam)
public:
    enum class UIType : int {
        None = 0,
        Space = 1,
        Button = 2,
        Toggle = 3,
        IntSlider = 4,
        FloatSlider = 5,
        HorizontalLayoutGroup = 6,
        VerticalLayoutGroup = 7,
        GridLayoutGroup = 8,
    };

    class UIData {
    public:
        const std::shared_ptr<Engine::Template>& Template() const { return m_Template; }

        std::shared_ptr<Engine::Template> m_Template;

        static void RegisterFields(Engine::FieldList<UIData>& fields);
    };

    // The entry of key; null, with an error line, when the table has no such index.
    const UIData* GetUIData(UIType key) const;

    // The kind's name, or its number when it has none.
    static std::string UITypeName(UIType type);

private:
    std::vector<UIData> m_UIDatas;
};

} // namespace Debugs
