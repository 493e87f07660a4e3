#pragma once
// Cloning a live object tree: every object with its name, layer, tag, active flag and placement,
// and every registered component with the values of its fields, as they are now. References that
// point into the cloned tree point at the copies; references outside it are kept. The clone's root
// is named as the original with "(Clone)" and wakes once the whole tree is built.
#include "engine/core/SceneObject.h"

namespace Engine {

// Under `parent` (keeping the original's local placement), at the root of the active scene when
// null. A component whose type is not registered cannot be made again: it is left out, with an
// error line naming it and the object.
SceneObject* Instantiate(const SceneObject& original, Transform* parent);

} // namespace Engine
