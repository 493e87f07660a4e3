#pragma once
// Base of everything the engine owns by identity: scene objects, components, assets.
#include <memory>
#include <string>

namespace Engine {

class Object;

// Shared by an object and every weak handle to it; cleared when the object is torn down.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int GetInstanceID() const { return m_InstanceId; }
    // True from the Destroy request until teardown at the end of the frame.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    const std::shared_ptr<ObjectLife>& Life() const { return m_Life; }

protected:
    std::string m_Name;

private:
    friend class World;
    std::shared_ptr<ObjectLife> m_Life;
    int m_InstanceId;
    bool m_DestroyRequested = false;
};

} // namespace Engine
