#pragma once
// One instance of a component class: the first one created stays, later ones are destroyed with
// their whole scene object. Found among the loaded scene objects when not yet cached.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace Libraries::Singletons {

template <typename T> class SingletonBehaviour : public Engine::Behaviour {
public:
    static T* Instance() {
        if (!m_Instance && Engine::World::HasCurrent())
            m_Instance.Reset(Engine::World::Current().FindObjectOfType<T>(true));
        return m_Instance.Get();
    }

    static void RegisterFields(Engine::FieldList<SingletonBehaviour<T>>& fields) {
        fields.Add("m_IsDontDestory", &SingletonBehaviour<T>::m_IsDontDestory);
    }

protected:
    // Subclasses that extend creation call this first.
    void Awake() override {
        if (CheckInstance())
            DontDestroyCheck();
    }

    bool CheckInstance() {
        if (!m_Instance) {
            m_Instance.Reset(static_cast<T*>(this));
            return true;
        }
        if (Instance() == static_cast<T*>(this))
            return true;
        Engine::World::Current().Destroy(GetSceneObject());
        return false;
    }

    void DontDestroyCheck() {
        if (m_IsDontDestory)
            Engine::World::Current().DontDestroyOnLoad(GetSceneObject());
    }

    bool m_IsDontDestory = false;

private:
    static inline Engine::Ref<T> m_Instance;
};

} // namespace Libraries::Singletons
