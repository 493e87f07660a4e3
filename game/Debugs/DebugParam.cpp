/*
 * Looks up widget templates by kind and names the kinds for log lines. The enum value is itself
 * the table index, so the order of the entries in the asset must follow UIType, with a slot for
 * None at 0.
 */
#include "Debugs/DebugParam.h"

#include "engine/core/Log.h"

namespace Debugs {

ENGINE_REGISTER_ASSET(DebugParam) {
    fields.Add("m_UIDatas", &DebugParam::m_UIDatas);
}

void DebugParam::UIData::RegisterFields(Engine::FieldList<UIData>& fields) {
    fields.Add("m_Template", &UIData::m_Template);
}

const DebugParam::UIData* DebugParam::GetUIData(UIType key) const {
    const int index = static_cast<int>(key);
    // Button is 2, so it needs a table of at least three entries; with two, this logs and returns
    // null.
    if (index < 0 || index >= static_cast<int>(m_UIDatas.size())) {
        Engine::Log::Error("無効な番号です。UIType[{}] (DebugParam has no template for this kind of control)",
                           UITypeName(key));
        return nullptr;
    }
    // Points into the table itself, so it holds only while m_UIDatas is not resized.
    return &m_UIDatas[static_cast<size_t>(index)];
}

std::string DebugParam::UITypeName(UIType type) {
    switch (type) {
    case UIType::None:
        return "None";
    case UIType::Space:
        return "Space";
    case UIType::Button:
        return "Button";
    case UIType::Toggle:
        return "Toggle";
    case UIType::IntSlider:
        return "IntSlider";
    case UIType::FloatSlider:
        return "FloatSlider";
    case UIType::HorizontalLayoutGroup:
        return "HorizontalLayoutGroup";
    case UIType::VerticalLayoutGroup:
        return "VerticalLayoutGroup";
    case UIType::GridLayoutGroup:
        return "GridLayoutGroup";
    }
    // Reached by a value cast from outside the enumerators: 9 gives "9".
    return std::to_string(static_cast<int>(type));
}

} // namespace Debugs
