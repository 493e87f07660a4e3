/*
 * Registers the payment interval and the flight duration under their member names as fields of the
 * asset type.
 */
#include "Games/Scenes/MainGame/Objects/BlockPaymentFieldParam.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(BlockPaymentFieldParam) {
    fields.Add("m_PaymentInterval", &BlockPaymentFieldParam::m_PaymentInterval);
    fields.Add("m_PaymentDuration", &BlockPaymentFieldParam::m_PaymentDuration);
}

} // namespace Games::Scenes::MainGame::Objects
