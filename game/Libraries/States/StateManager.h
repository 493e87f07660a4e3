#pragma once
// The state machine behind every phased component: a table of key -> state function, each
// function returning the key that should be current after it.
#include "engine/core/Log.h"

#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace Libraries::States {

template <typename TKey> class StateManager {
public:
    using StateFunc = std::function<TKey()>;
    using StateMap = std::map<TKey, StateFunc>;

    StateManager() : m_StateFuncs(std::make_shared<StateMap>()) {}
    // Keeps the given table itself; later changes through either side are seen by both.
    explicit StateManager(std::shared_ptr<StateMap> stateFuncs)
        : m_StateFuncs(stateFuncs ? std::move(stateFuncs) : std::make_shared<StateMap>()) {}
    explicit StateManager(StateMap stateFuncs)
        : m_StateFuncs(std::make_shared<StateMap>(std::move(stateFuncs))) {}

    void AddState(TKey key, StateFunc stateFunc) {
        if (ExistState(key)) {
            Engine::Log::Error("既に状態が登録されています. State[{}] (a state is registered once; the first "
                               "function stays)",
                               FormatKey(key));
            return;
        }
        m_StateFuncs->emplace(key, std::move(stateFunc));
    }
    void RemoveState(TKey key) { m_StateFuncs->erase(key); }
    bool ExistState(TKey key) const { return m_StateFuncs->find(key) != m_StateFuncs->end(); }
    void ClearStates() { m_StateFuncs->clear(); }
    void SetImmediateExecution(bool isImmediateExecution) { m_IsImmediateExecution = isImmediateExecution; }

    void TransState(TKey key) {
        m_PrevState = m_CurrState;
        m_IsChangedState = !(key == m_PrevState);
        if (!m_IsChangedState)
            return;
        m_CurrState = key;
        ++m_FuncChanges;
        auto it = m_StateFuncs->find(key);
        if (it != m_StateFuncs->end())
            m_StateFunc = it->second;
        else
            m_StateFunc = nullptr;
    }

    // A state function may call TransState on its own machine: it runs from a local it was
    // moved into, so the new current function cannot destroy it mid-call, and it goes back only
    // when nothing replaced it meanwhile.
    void Update() {
        do {
            if (!m_StateFunc)
                return;
            StateFunc running = std::move(m_StateFunc);
            m_StateFunc = nullptr;
            const unsigned changesBefore = m_FuncChanges;
            TKey next = running();
            if (m_FuncChanges == changesBefore)
                m_StateFunc = std::move(running);
            TransState(next);
        } while (IsExecutionNextState());
    }

    TKey CurrState() const { return m_CurrState; }
    TKey PrevState() const { return m_PrevState; }
    bool IsChangedState() const { return m_IsChangedState; }
    const StateMap& StateFuncs() const { return *m_StateFuncs; }

private:
    bool IsExecutionNextState() const { return m_IsImmediateExecution && m_IsChangedState; }
    static auto FormatKey(TKey key) {
        if constexpr (std::is_enum_v<TKey>)
            return static_cast<std::underlying_type_t<TKey>>(key);
        else
            return key;
    }

    // A copy of the current registration: removing it from the table keeps the state running
    // until the key changes. State functions are small lambdas, so the copy does not allocate.
    StateFunc m_StateFunc;
    unsigned m_FuncChanges = 0; // counts the changes of m_StateFunc by TransState
    std::shared_ptr<StateMap> m_StateFuncs;
    bool m_IsImmediateExecution = false;
    TKey m_CurrState{};
    TKey m_PrevState{};
    bool m_IsChangedState = false;
};

} // namespace Libraries::States
