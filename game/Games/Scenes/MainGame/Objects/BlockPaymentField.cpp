/*
 * Takes blocks from whoever stands on the area at a steady rhythm and turns them into paid amount
 * on the shared progress record. Init must come first, since without the record and its params no
 * frame pays anything. SetRun switches the area, the trigger callbacks pick and drop the payer,
 * and Update spends elapsed time on payments while there is one. Adding to the record can complete
 * the object and call back into SetRun before the call returns, so the payment loop tests the need
 * again on each pass.
 */
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <fmt/format.h>
#include <iterator>

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(BlockPaymentField) {
    fields.Add("m_BlockParam", &BlockPaymentField::m_BlockParam);
    fields.Add("m_BlockFieldParam", &BlockPaymentField::m_BlockFieldParam);
    fields.Add("m_BlockPaymentFieldParam", &BlockPaymentField::m_BlockPaymentFieldParam);
    fields.Add("m_Frame", &BlockPaymentField::m_Frame);
    fields.Add("m_Text", &BlockPaymentField::m_Text);
    fields.Add("m_Scaler", &BlockPaymentField::m_Scaler);
    fields.Add("m_ObjectRoot", &BlockPaymentField::m_ObjectRoot);
    fields.Add("m_ObjectOffset", &BlockPaymentField::m_ObjectOffset);
}

void BlockPaymentField::Init(std::shared_ptr<ObjectData> saveData, int needBlockNum) {
    m_SaveData = std::move(saveData);
    m_NeedBlockNum = needBlockNum;
    // Must follow the assignment of m_SaveData, which the check reads. After a failed check the
    // triggers and the label still work, but UpdatePayment returns at once.
    m_IsInited = CheckSetup();
}

bool BlockPaymentField::CheckSetup() const {
    const std::string& owner = GetSceneObject()->Name();
    bool ok = true;
    auto missing = [&](const char* field) {
        Engine::Log::Error("BlockPaymentField on '{}': {} is not set; the field takes no payment", owner,
                           field);
        ok = false;
    };
    if (!m_SaveData)
        missing("the progress record");
    if (!m_BlockParam)
        missing("m_BlockParam");
    if (!m_BlockFieldParam)
        missing("m_BlockFieldParam");
    if (!m_BlockPaymentFieldParam)
        missing("m_BlockPaymentFieldParam");
    if (!m_ObjectRoot)
        Engine::Log::Error(
            "BlockPaymentField on '{}': m_ObjectRoot is not set; blocks fly to the field itself", owner);
    if (!m_Frame)
        Engine::Log::Error("BlockPaymentField on '{}': m_Frame is not set; the field shows no frame", owner);
    if (!m_Text)
        Engine::Log::Error("BlockPaymentField on '{}': m_Text is not set; the field shows no label", owner);
    return ok;
}

void BlockPaymentField::SetRun(bool isEnabled) {
    if (isEnabled == m_IsEnabled)
        return;
    m_IsEnabled = isEnabled;
    // Amounts may have changed while the field was stopped, when OnValidate leaves the label
    // alone.
    if (isEnabled)
        UpdateText();
    SetEnabled(isEnabled);
}

Engine::Vector3 BlockPaymentField::PaymentTarget() const {
    const Engine::Transform* root = m_ObjectRoot ? m_ObjectRoot.Get() : GetTransform();
    // The offset is added along world axes, so turning or scaling the root does not turn or scale
    // it.
    return root->Position() + m_ObjectOffset;
}

void BlockPaymentField::Update() {
    UpdatePayment();
}

void BlockPaymentField::UpdatePayment() {
    if (!m_IsInited || !m_Paymenter)
        return;
    if (!m_Paymenter->CanPayment() || m_SaveData->PaidBlockNum() >= m_NeedBlockNum) {
        // Time spent with an empty-handed payer is not saved up, or the next block would set off a
        // burst of payments.
        m_ElapsedTime = 0.0f;
        return;
    }
    const float interval = m_BlockPaymentFieldParam->PaymentInterval();
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime < interval)
        return;
    bool paid = false;
    // A long frame pays for each interval it covers: from 0 with an interval of 0.1, a frame of
    // 0.25 seconds pays twice and leaves about 0.05 for the next.
    do {
        // The previous pass may have met the need; without this test a further block would leave
        // the payer and add nothing.
        if (m_SaveData->PaidBlockNum() >= m_NeedBlockNum) {
            m_ElapsedTime = 0.0f;
            break;
        }
        IBlockPaymenter* paymenter = m_Paymenter.Get();
        Block* block = nullptr;
        if (!paymenter || !paymenter->Payment(block) || !block)
            break;
        block->StartPayment(PaymentTarget(), m_BlockPaymentFieldParam->PaymentDuration());
        paid = true;
        // May complete the object, whose stage object then stops this field at once.
        m_SaveData->AddPaidBlockNum(m_BlockParam->Price());
        m_ElapsedTime -= interval;
    } while (m_ElapsedTime >= interval);
    // The completing payment keeps the last amounts on the label: the field is going away.
    if (paid && m_SaveData->PaidBlockNum() < m_NeedBlockNum)
        UpdateText();
}

void BlockPaymentField::UpdateText() {
    if (!m_Text || !m_SaveData)
        return;
    // Written into a kept buffer: the label changes with every payment.
    m_TextBuffer.clear();
    fmt::format_to(std::back_inserter(m_TextBuffer), "CREATE\n<sprite name=\"BlockIcon\">{}/{}",
                   m_SaveData->PaidBlockNum(), m_NeedBlockNum);
    m_Text->SetText(m_TextBuffer);
}

void BlockPaymentField::OnTriggerEnter(Engine::Collider& other) {
    if (!m_IsEnabled)
        return;
    auto* paymenter = other.GetSceneObject()->GetComponent<IBlockPaymenter>();
    if (!paymenter)
        return;
    m_Paymenter.Reset(paymenter);
    // The first block goes one full interval after stepping on.
    m_ElapsedTime = 0.0f;
    if (m_Frame)
        m_Frame->SetColor(ENTER_COLOR);
    if (m_Scaler && m_BlockFieldParam)
        m_Scaler->Scale(Engine::Vector3(m_BlockFieldParam->EnterScale()),
                        m_BlockFieldParam->EnterScaleDuration());
}

void BlockPaymentField::OnTriggerExit(Engine::Collider& other) {
    if (!m_IsEnabled)
        return;
    auto* paymenter = other.GetSceneObject()->GetComponent<IBlockPaymenter>();
    // A second payer replaces the first on entering, so the first one's exit must not end the
    // second one's payments.
    if (!paymenter || m_Paymenter.Get() != paymenter)
        return;
    m_Paymenter.Reset();
    if (m_Frame)
        m_Frame->SetColor(EXIT_COLOR);
    if (m_Scaler && m_BlockFieldParam)
        m_Scaler->Scale(Engine::Vector3(1.0f), m_BlockFieldParam->EnterScaleDuration());
}

void BlockPaymentField::SetNeedBlockNum(int needBlockNum) {
    m_NeedBlockNum = needBlockNum;
    OnValidate();
}

void BlockPaymentField::OnValidate() {
    if (m_IsEnabled)
        UpdateText();
}

} // namespace Games::Scenes::MainGame::Objects
