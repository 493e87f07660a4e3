/*
 * Walks the interface tree of the registered panels once per frame and turns it into ImGui calls.
 * Draw opens the frame, DrawPanel opens a window, and DrawObject recurses through DrawChildren
 * after asking DrawControl whether the object is a control. Input flows back in the same pass:
 * when ImGui reports a press or an edit, the engine control is called on the spot, so its
 * listeners run in the middle of the walk. Rectangles noted on the way answer DrawnRect and
 * IsOverPanel until the next frame. Draw does nothing before Start or InitHeadless.
 */
#include "engine/debug/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/debug/ImGuiPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <utility>

namespace Engine::Debug {

namespace {
constexpr float FONT_SIZE = 13.0f;

// The component of type T on the object when it takes part (enabled), else null.
template <typename T> T* Enabled(const SceneObject& object) {
    T* c = object.GetComponent<T>();
    return c && c->IsEnabled() ? c : nullptr;
}

bool HasActiveChildren(const SceneObject& object) {
    for (const Transform* child : object.GetTransform()->Children())
        if (child->GetSceneObject()->ActiveSelf())
            return true;
    return false;
}

// A control's caption: the first label in its tree, else its object's name.
const char* LabelOf(const SceneObject& object) {
    if (const UI::Text* text = object.GetComponentInChildren<UI::Text>())
        return text->GetText().c_str();
    return object.Name().c_str();
}

ImVec4 ToImGui(const Color& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}
} // namespace

ImGuiLayer::~ImGuiLayer() {
    Shutdown();
}

void ImGuiLayer::Start(float scale) {
    if (m_Context)
        return;
    // A scale of zero or less falls back to 1, since fonts and spacing are multiplied by it.
    m_Scale = scale > 0.0f ? scale : 1.0f;
    m_Context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_Context);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the overlay is written to the working folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Multiplies the sizes already in the style, so it belongs to a fresh context: running it
    // twice at scale 2 would give 4.
    ImGui::GetStyle().ScaleAllSizes(m_Scale);
    ImFontConfig font;
    font.SizePixels = FONT_SIZE * m_Scale;
    io.Fonts->AddFontDefault(&font);
}

void ImGuiLayer::SetBackend(std::unique_ptr<ImGuiBackend> backend) {
    m_Backend = std::move(backend);
}

void ImGuiLayer::InitHeadless(Vector2 displaySize, float scale) {
    if (m_Context)
        return;
    Start(scale);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(std::max(displaySize.x, 1.0f), std::max(displaySize.y, 1.0f));
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels makes ImGui build the font atlas, which NewFrame needs and which no
    // backend does here. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void ImGuiLayer::Shutdown() {
    if (!m_Context)
        return;
    ImGui::SetCurrentContext(m_Context);
    // The backend ends before the context it works on is destroyed. Registered panels stay in
    // m_Panels, so a later start shows them again.
    if (m_Backend) {
        m_Backend->Shutdown();
        m_Backend.reset();
    }
    ImGui::DestroyContext(m_Context);
    m_Context = nullptr;
    m_FrameRun = false;
    m_Drawn.clear();
    m_PanelRects.clear();
}

// Ignores null and a panel already in the list, so that a panel gets one window per frame however
// often it registers.
void ImGuiLayer::RegisterPanel(ImGuiPanel* panel) {
    if (!panel)
        return;
    for (const Ref<ImGuiPanel>& p : m_Panels)
        if (p.Get() == panel)
            return;
    m_Panels.emplace_back(panel);
}

void ImGuiLayer::UnregisterPanel(ImGuiPanel* panel) {
    // Also sweeps out entries whose reference has become null.
    std::erase_if(m_Panels, [panel](const Ref<ImGuiPanel>& p) { return !p || p.Get() == panel; });
}

int ImGuiLayer::PanelCount() const {
    return static_cast<int>(std::count_if(m_Panels.begin(), m_Panels.end(), [](const Ref<ImGuiPanel>& p) {
        return p && p->IsActiveAndEnabled();
    }));
}

std::optional<Engine::Rect> ImGuiLayer::DrawnRect(const SceneObject& object) const {
    for (const DrawnItem& item : m_Drawn)
        if (item.object == &object)
            return item.rect;
    return std::nullopt;
}

bool ImGuiLayer::IsOverPanel(Vector2 point) const {
    for (const Engine::Rect& r : m_PanelRects)
        if (r.Contains(point))
            return true;
    return false;
}

void ImGuiLayer::Draw() {
    if (!m_Context)
        return;
    // After the first frame Draw keeps running with no active panel. That empties m_PanelRects
    // once the last panel goes, so IsOverPanel stops claiming presses where a window used to be.
    if (!m_FrameRun && PanelCount() == 0)
        return;
    m_FrameRun = true;
    ImGui::SetCurrentContext(m_Context);
    if (m_Backend) {
        m_Backend->NewFrame();
    } else {
        const float dt = Time::UnscaledDeltaTime();
        // Without a backend nothing else sets the time step, and ImGui needs one above zero, so a
        // step of 0 counts as 1/60 s.
        ImGui::GetIO().DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    m_Drawn.clear();
    m_PanelRects.clear();
    // Index loop: a control's callback may add panels.
    for (size_t i = 0; i < m_Panels.size(); ++i)
        if (ImGuiPanel* panel = m_Panels[i].Get(); panel && panel->IsActiveAndEnabled())
            DrawPanel(*panel);
    ImGui::Render();
    if (m_Backend)
        m_Backend->Render(ImGui::GetDrawData());
}

void ImGuiLayer::DrawPanel(ImGuiPanel& panel) {
    const ImGuiIO& io = ImGui::GetIO();
    // For anchor (1, 0), offset (8, 8) and scale 2, inward is (-1, 1) * 8 * 2 = (-16, 16). On a
    // 1280 x 720 display the window's top right corner lands on (1264, 16), as the anchor is also
    // the pivot. At anchor 0.5 the factor is 0 and the offset has no effect on that axis.
    const Vector2 anchor = glm::clamp(panel.Anchor(), Vector2(0.0f), Vector2(1.0f));
    // The offset moves the window inwards from the anchored edge.
    const Vector2 inward = (Vector2(1.0f) - 2.0f * anchor) * panel.Offset() * m_Scale;
    ImGui::SetNextWindowPos(
        ImVec2(io.DisplaySize.x * anchor.x + inward.x, io.DisplaySize.y * anchor.y + inward.y),
        ImGuiCond_Always, ImVec2(anchor.x, anchor.y));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoFocusOnAppearing;
    const UI::CanvasGroup* background = panel.Background();
    const float backgroundAlpha =
        background ? UI::CanvasGroup::AlphaInHierarchy(*background->GetSceneObject()) : 1.0f;
    if (backgroundAlpha <= 0.0f)
        flags |= ImGuiWindowFlags_NoBackground;
    else
        ImGui::SetNextWindowBgAlpha(backgroundAlpha);
    // ImGui hides what follows ## but hashes it into the window's identity, so two panels with the
    // same title get separate windows.
    std::snprintf(m_WindowId, sizeof m_WindowId, "%s##%p", panel.Title().c_str(), static_cast<void*>(&panel));
    if (ImGui::Begin(m_WindowId, nullptr, flags))
        DrawObject(*panel.GetSceneObject());
    // Read between Begin and End, while this window is the current one. End is due whatever Begin
    // returned.
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    m_PanelRects.push_back(Engine::Rect{pos.x, pos.y, size.x, size.y});
    ImGui::End();
}

// Draws one object and what is below it. A control stands for its whole subtree, whose label it
// may already show as its caption. Otherwise active children make a group, a lone text a label,
// and a lone layout element an empty space; an object with none of these leaves no record.
void ImGuiLayer::DrawObject(SceneObject& object) {
    if (!object.ActiveInHierarchy())
        return;
    // Scopes the fixed ids below, such as ##slider, to this object; without it two sliders in one
    // window would share an id.
    ImGui::PushID(&object);
    bool pushedAlpha = false;
    if (const UI::CanvasGroup* group = Enabled<UI::CanvasGroup>(object)) {
        // The style's alpha already holds the groups above, so a group at 0.5 inside another at
        // 0.5 draws at 0.25, while one that ignores its parents draws at its own 0.5.
        const float alpha = Math::Clamp01(group->Alpha());
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha,
                            group->IgnoreParentGroups() ? alpha : ImGui::GetStyle().Alpha * alpha);
        pushedAlpha = true;
    }
    const UI::LayoutElement* element = Enabled<UI::LayoutElement>(object);
    // 0 stands for no width of its own: nothing is pushed and an outer width stays in force. The
    // same value decides the pop, which keeps the stack balanced.
    const float width =
        element && element->PreferredWidth() > 0.0f ? element->PreferredWidth() * m_Scale : 0.0f;
    if (width > 0.0f)
        ImGui::PushItemWidth(width);

    bool drew = DrawControl(object);
    if (!drew) {
        const UI::Text* text = Enabled<UI::Text>(object);
        if (HasActiveChildren(object)) {
            ImGui::BeginGroup();
            if (text)
                ImGui::TextUnformatted(text->GetText().c_str());
            DrawChildren(object);
            ImGui::EndGroup();
            drew = true;
        } else if (text) {
            ImGui::TextUnformatted(text->GetText().c_str());
            drew = true;
        } else if (element) {
            ImGui::Dummy(ImVec2(std::max(element->PreferredWidth(), 0.0f) * m_Scale,
                                std::max(element->PreferredHeight(), 0.0f) * m_Scale));
            drew = true;
        }
    }
    // Must directly follow the drawing, since RecordItem reads the rectangle of ImGui's last item,
    // which after EndGroup is the whole group.
    if (drew)
        RecordItem(object);

    if (width > 0.0f)
        ImGui::PopItemWidth();
    if (pushedAlpha)
        ImGui::PopStyleVar();
    ImGui::PopID();
}

// Checks in a fixed order and the first enabled kind wins: an object with both a button and a
// toggle becomes a button. A control that is not interactable is still drawn, but greyed out and
// deaf to input.
bool ImGuiLayer::DrawControl(SceneObject& object) {
    if (UI::Button* button = Enabled<UI::Button>(object)) {
        ImGui::BeginDisabled(!button->IsInteractable());
        if (ImGui::Button(LabelOf(object)))
            button->Press();
        ImGui::EndDisabled();
        return true;
    }
    if (UI::Toggle* toggle = Enabled<UI::Toggle>(object)) {
        int colors = 0;
        if (const UI::Image* image = object.GetComponentInChildren<UI::Image>()) {
            const ImVec4 tint = ToImGui(image->DrawColor());
            ImGui::PushStyleColor(ImGuiCol_FrameBg, tint);
            ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, tint);
            colors = 2;
        }
        bool on = toggle->IsOn();
        ImGui::BeginDisabled(!toggle->IsInteractable());
        if (ImGui::Checkbox(LabelOf(object), &on))
            toggle->SetIsOn(on);
        ImGui::EndDisabled();
        ImGui::PopStyleColor(colors);
        return true;
    }
    if (UI::Slider* slider = Enabled<UI::Slider>(object)) {
        ImGui::BeginDisabled(!slider->IsInteractable());
        if (slider->WholeNumbers()) {
            int value = static_cast<int>(std::lround(slider->Value()));
            if (ImGui::SliderInt("##slider", &value, static_cast<int>(std::lround(slider->MinValue())),
                                 static_cast<int>(std::lround(slider->MaxValue())), "%d",
                                 ImGuiSliderFlags_AlwaysClamp))
                slider->SetValue(static_cast<float>(value));
        } else {
            float value = slider->Value();
            if (ImGui::SliderFloat("##slider", &value, slider->MinValue(), slider->MaxValue(), "%.2f",
                                   ImGuiSliderFlags_AlwaysClamp))
                slider->SetValue(value);
        }
        ImGui::EndDisabled();
        return true;
    }
    if (UI::InputField* field = Enabled<UI::InputField>(object)) {
        ImGuiInputTextFlags flags = 0;
        if (field->GetContentType() == UI::InputField::ContentType::IntegerNumber)
            flags = ImGuiInputTextFlags_CharsDecimal;
        else if (field->GetContentType() == UI::InputField::ContentType::DecimalNumber)
            flags = ImGuiInputTextFlags_CharsScientific;
        // The field holds the text: every edit goes into it at once, and its editing starts and
        // ends with ImGui's.
        m_EditText = field->GetText();
        ImGui::BeginDisabled(!field->IsInteractable());
        const bool edited = ImGui::InputText("##input", &m_EditText, flags);
        ImGui::EndDisabled();
        // These queries refer to the last item, so they stand right after the input. Activation
        // goes first and deactivation last, so that a final edit reaches the field before its
        // editing ends.
        if (ImGui::IsItemActivated())
            field->ActivateInputField();
        if (edited)
            field->SetText(m_EditText);
        if (ImGui::IsItemDeactivated())
            field->DeactivateInputField();
        return true;
    }
    return false;
}

void ImGuiLayer::DrawChildren(SceneObject& object) {
    const std::vector<Transform*>& children = object.GetTransform()->Children();
    if (const UI::GridLayoutGroup* grid = Enabled<UI::GridLayoutGroup>(object)) {
        int count = 0;
        for (const Transform* child : children)
            count += child->GetSceneObject()->ActiveSelf() ? 1 : 0;
        int columns = std::max(grid->ColumnCount(), 1);
        // With a fixed row count the columns are the active children divided by the rows, rounded
        // up: 7 children in 3 rows give (7 + 3 - 1) / 3 = 3 columns.
        if (grid->GetConstraint() == UI::GridLayoutGroup::Constraint::FixedColumnCount)
            columns = grid->ConstraintCount();
        else if (grid->GetConstraint() == UI::GridLayoutGroup::Constraint::FixedRowCount)
            columns = std::max((count + grid->ConstraintCount() - 1) / grid->ConstraintCount(), 1);
        if (!ImGui::BeginTable("##grid", std::clamp(columns, 1, 64), ImGuiTableFlags_SizingFixedFit))
            return;
        // Index loops: a control's callback may add children.
        for (size_t i = 0; i < children.size(); ++i) {
            SceneObject* child = children[i]->GetSceneObject();
            if (!child->ActiveInHierarchy())
                continue;
            // Inactive children are skipped before a cell is taken, so they leave no gap in the
            // table.
            ImGui::TableNextColumn();
            DrawObject(*child);
        }
        ImGui::EndTable();
        return;
    }
    const UI::HorizontalLayoutGroup* row = Enabled<UI::HorizontalLayoutGroup>(object);
    bool first = true;
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject* child = children[i]->GetSceneObject();
        if (!child->ActiveInHierarchy())
            continue;
        // The flag follows drawn children rather than index 0, so a leading inactive child does
        // not pull the row onto the line above. A spacing of 4 at scale 2 gives 8 pixels; 0 or
        // less passes -1, which is ImGui's own spacing.
        if (row && !first)
            ImGui::SameLine(0.0f, row->Spacing() > 0.0f ? row->Spacing() * m_Scale : -1.0f);
        DrawObject(*child);
        first = false;
    }
}

void ImGuiLayer::RecordItem(const SceneObject& object) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    m_Drawn.push_back({&object, Engine::Rect{min.x, min.y, max.x - min.x, max.y - min.y}});
}

} // namespace Engine::Debug
