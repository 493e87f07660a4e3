#pragma once
// Multicast callback behind every On...Action. Handlers are removed by identity: an object with a
// member function, or the token returned for a callable. Raising works on the handlers present when
// it starts, so handlers may add or remove handlers (themselves included) while it runs.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <typename... Args> class Action {
public:
    using Token = std::uint64_t;

    Token Add(std::function<void(Args...)> fn) {
        if (!fn)
            return 0;
        Token t = ++m_NextToken;
        m_Handlers.push_back(std::make_unique<Handler>(Handler{t, nullptr, {}, std::move(fn), false}));
        return t;
    }
    template <typename C> void Add(C* target, void (C::*method)(Args...)) {
        if (!target || !method)
            return;
        m_Handlers.push_back(std::make_unique<Handler>(
            Handler{++m_NextToken, target, MethodKey(method),
                    [target, method](Args... a) { (target->*method)(a...); }, false}));
    }
    void Remove(Token token) {
        for (auto& h : m_Handlers)
            if (!h->removed && h->token == token) {
                MarkRemoved(*h);
                return;
            }
    }
    // Removes one registration of this object and member function (the latest one).
    template <typename C> void Remove(C* target, void (C::*method)(Args...)) {
        auto key = MethodKey(method);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
            if (!(*it)->removed && (*it)->target == target && (*it)->method == key) {
                MarkRemoved(**it);
                return;
            }
    }
    void Clear() {
        for (auto& h : m_Handlers)
            MarkRemoved(*h);
    }

    void Invoke(Args... args) {
        ++m_Raising;
        const size_t count = m_Handlers.size();
        for (size_t i = 0; i < count; ++i) {
            // Handlers live on the heap and are only compacted after the outermost raise, so this
            // one stays valid even if the list grows or it is removed during the call.
            Handler* h = m_Handlers[i].get();
            if (!h->removed)
                h->fn(args...);
        }
        if (--m_Raising == 0 && m_RemovedCount > 0)
            Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    int Count() const {
        int n = 0;
        for (const auto& h : m_Handlers)
            n += h->removed ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        Token token;
        const void* target;
        Key method;
        std::function<void(Args...)> fn;
        bool removed;
    };
    template <typename M> static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void MarkRemoved(Handler& h) {
        if (h.removed)
            return;
        h.removed = true;
        ++m_RemovedCount;
        if (m_Raising == 0)
            Compact();
    }
    void Compact() {
        std::erase_if(m_Handlers, [](const std::unique_ptr<Handler>& h) { return h->removed; });
        m_RemovedCount = 0;
    }

    std::vector<std::unique_ptr<Handler>> m_Handlers;
    Token m_NextToken = 0;
    int m_Raising = 0;
    int m_RemovedCount = 0;
};

} // namespace Engine
