#pragma once
// Weak handle to an engine object (or to an interface implemented by one): reads as null once the
// target has been torn down.
#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace Engine {

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    void Reset(T* target = nullptr) {
        m_Ptr = target;
        m_Life.reset();
        if (!target)
            return;
        const Object* obj = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            obj = target;
        else
            obj = dynamic_cast<const Object*>(target);
        if (obj)
            m_Life = obj->Life();
        else
            m_Ptr = nullptr;
    }

    T* Get() const { return m_Life && m_Life->object ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::shared_ptr<ObjectLife> m_Life;
    T* m_Ptr = nullptr;
};

} // namespace Engine
