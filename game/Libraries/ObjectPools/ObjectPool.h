#pragma once
// A bounded pool of reusable elements (Object Pool). Elements are made on demand, up to a maximum,
// and the free one made first is handed out first. The pool keeps the entries; the elements belong
// to whoever the callbacks give them to (for blocks: the scene).
#include <functional>
#include <vector>

namespace Libraries::ObjectPools {

template <typename T> class ObjectPool {
public:
    using CreateFunc = std::function<T*()>;
    using ElementAction = std::function<void(T*)>;

    struct Data {
        T* m_Element = nullptr;
        bool m_IsActive = false;
    };

    ObjectPool(CreateFunc createFunc, ElementAction actionOnGet, ElementAction actionOnRelease,
               ElementAction actionOnDestroy, bool collectionCheck, int defaultCapacity, int maxSize)
        : m_CreateFunc(std::move(createFunc)), m_ActionOnGet(std::move(actionOnGet)),
          m_ActionOnRelease(std::move(actionOnRelease)), m_ActionOnDestroy(std::move(actionOnDestroy)),
          m_CollectionCheck(collectionCheck), m_MaxSize(maxSize) {
        if (defaultCapacity > 0)
            m_Pool.reserve(static_cast<size_t>(defaultCapacity));
    }

    // The first free element, or a new one while fewer than the maximum exist; null when full.
    T* Get() {
        Data* entry = nullptr;
        for (Data& data : m_Pool)
            if (!data.m_IsActive) {
                entry = &data;
                break;
            }
        if (!entry) {
            if (static_cast<int>(m_Pool.size()) >= m_MaxSize)
                return nullptr;
            T* created = m_CreateFunc ? m_CreateFunc() : nullptr;
            entry = &m_Pool.emplace_back(Data{created, false});
        }
        entry->m_IsActive = true;
        T* element = entry->m_Element;
        if (m_ActionOnGet)
            m_ActionOnGet(element);
        return element;
    }

    // Frees the element's entry. An element the pool never made is ignored; releasing a free one
    // runs the release callback again (the collection check is kept but not consulted).
    void Release(T* element) {
        if (!element)
            return;
        for (Data& data : m_Pool)
            if (data.m_Element == element) {
                data.m_IsActive = false;
                if (m_ActionOnRelease)
                    m_ActionOnRelease(element);
                return;
            }
    }

    // Hands every element, in use or not, to the destroy callback and forgets all entries.
    void Clear() {
        for (Data& data : m_Pool)
            if (data.m_Element && m_ActionOnDestroy)
                m_ActionOnDestroy(data.m_Element);
        m_Pool.clear();
    }
    void Dispose() { Clear(); }

    int CountAll() const { return static_cast<int>(m_Pool.size()); }
    int CountActive() const {
        int count = 0;
        for (const Data& data : m_Pool)
            count += data.m_IsActive ? 1 : 0;
        return count;
    }
    int MaxSize() const { return m_MaxSize; }
    bool CollectionCheck() const { return m_CollectionCheck; }

private:
    CreateFunc m_CreateFunc;
    ElementAction m_ActionOnGet;
    ElementAction m_ActionOnRelease;
    ElementAction m_ActionOnDestroy;
    bool m_CollectionCheck = true;
    int m_MaxSize = 0;
    std::vector<Data> m_Pool;
};

} // namespace Libraries::ObjectPools
