/*
 * Registers the field names for an animator controller's parameters and clips, and for the name
 * and starting value of each parameter.
 */
#include "engine/animation/AnimatorController.h"

namespace Engine {

ENGINE_REGISTER_ASSET(AnimatorController) {
    fields.Add("m_Parameters", &AnimatorController::m_Parameters);
    fields.Add("m_Clips", &AnimatorController::m_Clips);
}

void AnimatorController::Parameter::RegisterFields(FieldList<Parameter>& fields) {
    fields.Add("name", &Parameter::name);
    fields.Add("defaultValue", &Parameter::defaultValue);
}

} // namespace Engine
