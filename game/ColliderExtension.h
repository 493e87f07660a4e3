#pragma once
// Switching a collider on and off.
#include "engine/physics/Collider.h"

class ColliderExtension {
public:
    static void SetEnabled(Engine::Collider& self, bool value) { self.SetEnabled(value); }
    static bool IsEnabled(const Engine::Collider& self) { return self.IsEnabled(); }
};
