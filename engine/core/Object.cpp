/*
 * Ties each object to a shared life record that outlives it, so weak handles can read null.
 */
#include "engine/core/Object.h"

namespace Engine {
namespace {
int s_NextInstanceId = 1;
}

Object::Object() : m_Life(std::make_shared<ObjectLife>()), m_InstanceId(s_NextInstanceId++) {
    m_Life->object = this;
}

Object::~Object() {
    m_Life->object = nullptr;
}

} // namespace Engine
