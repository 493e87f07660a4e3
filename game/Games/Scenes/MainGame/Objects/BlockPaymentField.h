#pragma once
// A stage object's payment area. While it runs and a payer stands on it, it takes one block from
// the payer every payment interval, flies the block into the object and adds the block's price to
// the object's paid amount. Its label shows the paid and needed amounts.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockFieldParam.h"
#include "Games/Scenes/MainGame/Objects/BlockParam.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentFieldParam.h"
#include "Games/Scenes/MainGame/Objects/IBlockPaymenter.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Libraries/Transforms/Scaler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <string>

namespace Games::Scenes::MainGame::Objects {

class BlockPaymentField : public Engine::Behaviour {
    ENGINE_COMPONENT(BlockPaymentField)
public:
    // Frame colour while a payer stands on the field: RGBA (255, 200, 0, 255).
    static constexpr Engine::Color ENTER_COLOR{1.0f, 200.0f / 255.0f, 0.0f, 1.0f};
    static constexpr Engine::Color EXIT_COLOR = Engine::Color::White();

    // Once, by the stage object; `needBlockNum` is in price units.
    void Init(std::shared_ptr<ObjectData> saveData, int needBlockNum);
    // Starts or stops payments. A payer already standing on the field must step on again.
    void SetRun(bool isEnabled);

    bool IsInited() const { return m_IsInited; }
    bool IsRunning() const { return m_IsEnabled; }
    int NeedBlockNum() const { return m_NeedBlockNum; }
    IBlockPaymenter* Paymenter() const { return m_Paymenter.Get(); }
    // Where paid blocks fly: the object's root plus the offset, in world space.
    Engine::Vector3 PaymentTarget() const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnValidate() override;
    // An edited table row's need (live reload).
    void SetNeedBlockNum(int needBlockNum);

protected:
    void Update() override;

private:
    void UpdatePayment();
    void UpdateText();
    // The params the field cannot work without; logs what is missing.
    bool CheckSetup() const;

    int m_NeedBlockNum = 0;
    std::shared_ptr<BlockParam> m_BlockParam;
    std::shared_ptr<BlockFieldParam> m_BlockFieldParam;
    std::shared_ptr<BlockPaymentFieldParam> m_BlockPaymentFieldParam;
    Engine::Ref<Engine::SpriteRenderer> m_Frame;
    Engine::Ref<Engine::TextMesh> m_Text;
    Engine::Ref<Libraries::Transforms::Scaler> m_Scaler;
    Engine::Ref<Engine::Transform> m_ObjectRoot;
    Engine::Vector3 m_ObjectOffset{0.0f};
    bool m_IsInited = false;
    bool m_IsEnabled = false;
    // Shared with the stage object: the record stays valid for as long as this field holds it.
    std::shared_ptr<ObjectData> m_SaveData;
    Engine::Ref<IBlockPaymenter> m_Paymenter;
    float m_ElapsedTime = 0.0f;
    std::string m_TextBuffer;
};

} // namespace Games::Scenes::MainGame::Objects
