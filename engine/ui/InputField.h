#pragma once
// A one-line text entry. A finger going down on it selects it and starts editing; the selection
// moving elsewhere (or Submit) ends editing and reports the text through OnEndEdit. While it is
// being edited the platform's text input is fed in through AppendText and Backspace. Content types
// keep out what cannot belong to a number; the character limit counts characters, 0 for none.
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/ISelectHandler.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace Engine::UI {

class Graphic;
class Text;

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
    ENGINE_COMPONENT(InputField)
public:
    enum class ContentType : int { Standard = 0, IntegerNumber = 1, DecimalNumber = 2 };

    const std::string& GetText() const { return m_Text; }
    // Filtered by the content type and the limit; OnValueChanged runs when the text changes.
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    ContentType GetContentType() const { return m_ContentType; }
    void SetContentType(ContentType type) { m_ContentType = type; }
    int CharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit) { m_CharacterLimit = limit > 0 ? limit : 0; }

    // The label that shows the text, and what shows while it is empty.
    void SetTextComponent(Text* label);
    void SetPlaceholder(Graphic* placeholder);

    bool IsFocused() const { return m_IsFocused; }
    void ActivateInputField();
    // Ends editing: OnEndEdit runs with the text when it was being edited.
    void DeactivateInputField();
    // Typing while focused; ignored otherwise.
    void AppendText(std::string_view utf8);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    Engine::Signal<const std::string&>& OnValueChanged() { return m_OnValueChanged; }
    Engine::Signal<const std::string&>& OnEndEdit() { return m_OnEndEdit; }

    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Set(std::string_view text, bool notify);
    // The part of `text` that may follow `current`.
    std::string Filter(const std::string& current, std::string_view text) const;
    void UpdateLabel();

    std::string m_Text;
    ContentType m_ContentType = ContentType::Standard;
    int m_CharacterLimit = 0;
    Engine::Ref<Text> m_TextComponent;
    Engine::Ref<Graphic> m_Placeholder;
    bool m_IsFocused = false;
    Engine::Action<const std::string&> m_OnValueChanged;
    Engine::Action<const std::string&> m_OnEndEdit;
};

} // namespace Engine::UI
