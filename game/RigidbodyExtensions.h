/*
 * Each setter hands the body a complete position; those given only some coordinates first read the
 * current position and carry the others over from it.
 */
#pragma once
// Setting single components of a rigid body's position, keeping the others.
#include "engine/physics/Rigidbody.h"

class RigidbodyExtensions {
public:
    static void SetPosition(Engine::Rigidbody& self, float x, float y, float z) {
        self.SetPosition({x, y, z});
    }
    static void SetPositionXY(Engine::Rigidbody& self, float x, float y) {
        // From (1, 2, 3), the values 7 and 8 give (7, 8, 3).
        self.SetPosition({x, y, self.Position().z});
    }
    static void SetPositionX(Engine::Rigidbody& self, float x) {
        const Engine::Vector3 p = self.Position();
        self.SetPosition({x, p.y, p.z});
    }
    static void SetPositionY(Engine::Rigidbody& self, float y) {
        // From (1, 2, 3), a y of 9 gives (1, 9, 3).
        const Engine::Vector3 p = self.Position();
        self.SetPosition({p.x, y, p.z});
    }
    static void SetPositionZ(Engine::Rigidbody& self, float z) {
        const Engine::Vector3 p = self.Position();
        self.SetPosition({p.x, p.y, z});
    }
};
