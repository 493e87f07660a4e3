#pragma once
// A number in a fixed row of digit slots, leftmost first, aligned left, centred or right, with an
// optional mark in front of its first digit. Slots without a digit show picture 10, the blank.
// The image and the sprite-renderer displays differ only in TSlot, a slot component with
// Index()/SetIndex(int).
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <array>
#include <string>
#include <vector>

template <typename TSlot> class NumberSlotsDisplay : public Engine::Component {
public:
    enum class Alignment : int { Left = 0, Center = 1, Right = 2 };
    static constexpr int BLANK_INDEX = 10;

    // Stores the number and shows it.
    void SetNum(int num);
    // Clamps the number to what the slots can show (0 to all nines), then lays it out.
    void NumUpdate();
    void SetMark(int id);

    int Num() const { return m_num; }
    float Width() const { return m_width; }
    // How many digits the last update showed.
    int Digit() const { return m_digit; }

    static void RegisterFields(Engine::FieldList<NumberSlotsDisplay>& fields) {
        fields.Add("m_AlignmentNum", &NumberSlotsDisplay::m_AlignmentNum);
        fields.Add("m_align", &NumberSlotsDisplay::m_align);
        fields.Add("m_markUi", &NumberSlotsDisplay::m_markUi);
        fields.Add("m_mark", &NumberSlotsDisplay::m_mark);
        fields.Add("m_Transform", &NumberSlotsDisplay::m_Transform);
        fields.Add("m_num", &NumberSlotsDisplay::m_num);
        fields.Add("m_width", &NumberSlotsDisplay::m_width);
        fields.Add("m_spd", &NumberSlotsDisplay::m_spd);
    }

protected:
    void Awake() override;

private:
    std::array<float, 3> m_AlignmentNum{0.0f, 0.5f, 1.0f};
    Alignment m_align = Alignment::Left;
    Engine::Ref<Engine::Transform> m_markUi;
    Engine::Ref<TSlot> m_mark;
    Engine::Ref<Engine::Transform> m_Transform;
    int m_num = 0;
    float m_width = 0.0f;
    std::vector<Engine::Ref<TSlot>> m_spd;
    int m_digit = 0;
};

template <typename TSlot> void NumberSlotsDisplay<TSlot>::Awake() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_Transform)
        Engine::Log::Error("{} on '{}': m_Transform is not set; the number is not aligned", TypeName(),
                           owner);
    for (size_t i = 0; i < m_spd.size(); ++i)
        if (!m_spd[i])
            Engine::Log::Error("{} on '{}': digit slot {} is not set", TypeName(), owner, i);
    NumUpdate();
}

template <typename TSlot> void NumberSlotsDisplay<TSlot>::SetNum(int num) {
    m_num = num;
    NumUpdate();
}

template <typename TSlot> void NumberSlotsDisplay<TSlot>::SetMark(int id) {
    if (TSlot* mark = m_mark.Get())
        mark->SetIndex(id);
}

template <typename TSlot> void NumberSlotsDisplay<TSlot>::NumUpdate() {
    const int k = static_cast<int>(m_spd.size());
    // Ten slots already hold every int.
    if (k < 10) {
        int limit = 1;
        for (int i = 0; i < k; ++i)
            limit *= 10;
        if (limit <= m_num)
            m_num = limit - 1;
    }
    if (m_num < 0)
        m_num = 0;

    m_digit = 0;
    int rest = m_num;
    for (int j = 0; j < k; ++j) {
        TSlot* slot = m_spd[static_cast<size_t>(k - 1 - j)].Get();
        int index = BLANK_INDEX;
        if (rest != 0) {
            ++m_digit;
            index = rest % 10;
            rest /= 10;
        } else if (j == 0) {
            ++m_digit;
            index = 0;
        }
        if (!slot)
            continue;
        slot->SetIndex(index);
        slot->GetTransform()->SetLocalPosition({-m_width * static_cast<float>(j), 0.0f, 0.0f});
    }

    const int align = static_cast<int>(m_align);
    if (align < 0 || align >= static_cast<int>(m_AlignmentNum.size())) {
        Engine::Log::Error("{} on '{}': alignment [{}] is not Left, Center or Right; it aligns left",
                           TypeName(), GetSceneObject()->Name(), align);
        m_align = Alignment::Left;
    }
    const float a = m_AlignmentNum[static_cast<size_t>(m_align)];
    Engine::Transform* mark = m_markUi.Get();
    const float b = mark ? 0.0f : a;
    if (Engine::Transform* holder = m_Transform.Get())
        holder->SetLocalPosition({(a * static_cast<float>(m_digit) - b) * m_width, 0.0f, 0.0f});

    if (mark && m_digit > 0)
        if (TSlot* first = m_spd[static_cast<size_t>(k - m_digit)].Get()) {
            Engine::Vector3 position = mark->Position();
            position.x = first->GetTransform()->Position().x - m_width * GetTransform()->LocalScale().x;
            mark->SetPosition(position);
        }
}
