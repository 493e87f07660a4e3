#pragma once
// Events with an owner. The owner holds an `Action<Args...>` and is the only one that raises it;
// everyone else is handed its `Signal<Args...>` view, which can be connected to but not raised.
//
// `Connect` is the one way in. It returns a `Connection`: the handler stays registered for as long
// as that handle lives (or until `Disconnect`), so a subscriber that keeps its connections as
// members is never called once it is gone. A connection outliving its event is harmless: the event
// lets go of it first (as it does when the owner clears it).
//
// Raising works on the handlers present when it starts, so handlers may connect or disconnect
// handlers (themselves included) while it runs; one disconnected during a raise is not called.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Connection;

namespace Detail {
// What a connection points at: one registered handler of one event.
struct ConnectionSlot {
    Connection* connection = nullptr;
    void* event = nullptr;
    void (*disconnect)(void* event, ConnectionSlot& slot) = nullptr;
};
} // namespace Detail

// One registration on an event, ended when the handle goes. Move-only.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept { Take(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            Take(other);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        Detail::ConnectionSlot* slot = m_Slot;
        if (!slot)
            return;
        m_Slot = nullptr;
        slot->connection = nullptr;
        slot->disconnect(slot->event, *slot);
    }
    bool Connected() const { return m_Slot != nullptr; }

private:
    template <typename... Args> friend class Signal;

    void Take(Connection& other) {
        m_Slot = other.m_Slot;
        other.m_Slot = nullptr;
        if (m_Slot)
            m_Slot->connection = this;
    }

    Detail::ConnectionSlot* m_Slot = nullptr;
};

// The side of an event that others see: connect, never raise.
template <typename... Args> class Signal {
public:
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        if (!fn)
            return {};
        Handler& h = NewHandler();
        h.fn = std::move(fn);
        return Bind(h);
    }
    // Calls the member function straight, with no callable wrapped around it.
    template <typename C> [[nodiscard]] Connection Connect(C* target, void (C::*method)(Args...)) {
        if (!target || !method)
            return {};
        return Bind(NewMember(target, method));
    }

    // Room for `count` handlers at once, made now: a pooled object that is connected to and
    // disconnected from all the time then never allocates for it.
    void Reserve(size_t count) {
        m_Handlers.reserve(count);
        m_Spare.reserve(count);
        while (m_Handlers.size() + m_Spare.size() < count)
            m_Spare.push_back(std::make_unique<Handler>());
    }

    int Count() const {
        int n = 0;
        for (const auto& h : m_Handlers)
            n += h->removed ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }

protected:
    Signal() = default;
    ~Signal() {
        for (auto& h : m_Handlers)
            Unbind(*h);
    }

    void Raise(Args... args) {
        ++m_Raising;
        const size_t count = m_Handlers.size();
        for (size_t i = 0; i < count; ++i) {
            // Handlers live on the heap and are only compacted after the outermost raise, so this
            // one stays valid even if the list grows or it is disconnected during the call.
            Handler* h = m_Handlers[i].get();
            if (h->removed)
                continue;
            if (h->call)
                h->call(h->target, h->method, args...);
            else
                h->fn(args...);
        }
        if (--m_Raising == 0 && m_RemovedCount > 0)
            Compact();
    }
    void RemoveAll() {
        // Marked first, compacted once: compacting inside the loop would pull the list from under it.
        for (auto& h : m_Handlers)
            if (!h->removed) {
                Unbind(*h);
                h->removed = true;
                ++m_RemovedCount;
            }
        if (m_Raising == 0 && m_RemovedCount > 0)
            Compact();
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler : Detail::ConnectionSlot {
        void* target = nullptr;
        Key method{};
        // Member handlers: `target` and `method` called through this; callables use `fn`.
        void (*call)(void* target, const Key& method, Args... args) = nullptr;
        std::function<void(Args...)> fn;
        bool removed = false;
    };
    template <typename M> static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    template <typename C> static void CallMember(void* target, const Key& key, Args... args) {
        void (C::*method)(Args...) = nullptr;
        std::memcpy(&method, key.data(), sizeof(method));
        (static_cast<C*>(target)->*method)(args...);
    }
    static void DisconnectSlot(void* event, Detail::ConnectionSlot& slot) {
        static_cast<Signal*>(event)->MarkRemoved(static_cast<Handler&>(slot));
    }
    template <typename C> Handler& NewMember(C* target, void (C::*method)(Args...)) {
        Handler& h = NewHandler();
        h.target = target;
        h.method = MethodKey(method);
        h.call = &CallMember<C>;
        return h;
    }
    Connection Bind(Handler& h) {
        Connection c;
        c.m_Slot = &h;
        h.connection = &c;
        h.event = this;
        h.disconnect = &DisconnectSlot;
        return c; // moved out (or elided): the handler follows the handle either way
    }
    // The handle, if any, no longer names this handler.
    static void Unbind(Handler& h) {
        if (h.connection) {
            h.connection->m_Slot = nullptr;
            h.connection = nullptr;
        }
    }
    // A handler from the spares when there is one: connecting and disconnecting every frame
    // (a field and the blocks it lays out) then allocates nothing.
    Handler& NewHandler() {
        std::unique_ptr<Handler> h;
        if (m_Spare.empty()) {
            h = std::make_unique<Handler>();
        } else {
            h = std::move(m_Spare.back());
            m_Spare.pop_back();
            *h = Handler{};
        }
        m_Handlers.push_back(std::move(h));
        return *m_Handlers.back();
    }
    void MarkRemoved(Handler& h) {
        if (h.removed)
            return;
        Unbind(h);
        h.removed = true;
        ++m_RemovedCount;
        if (m_Raising == 0)
            Compact();
    }
    void Compact() {
        size_t kept = 0;
        for (size_t i = 0; i < m_Handlers.size(); ++i) {
            if (m_Handlers[i]->removed) {
                m_Spare.push_back(std::move(m_Handlers[i]));
                m_Spare.back()->fn = nullptr; // what it captured goes now, not at its reuse
            } else {
                if (kept != i)
                    m_Handlers[kept] = std::move(m_Handlers[i]);
                ++kept;
            }
        }
        m_Handlers.resize(kept);
        m_RemovedCount = 0;
    }

    std::vector<std::unique_ptr<Handler>> m_Handlers;
    std::vector<std::unique_ptr<Handler>> m_Spare; // removed handlers, kept for reuse
    int m_Raising = 0;
    int m_RemovedCount = 0;
};

// The owner's side of an event: it raises. Hand out `Signal()` (or the object itself as a
// `Signal&`) to everyone else.
template <typename... Args> class Action : public Signal<Args...> {
public:
    Action() = default;

    void Invoke(Args... args) { this->Raise(args...); }
    void operator()(Args... args) { Invoke(args...); }
    void Clear() { this->RemoveAll(); }

    Signal<Args...>& AsSignal() { return *this; }
};

// Whether `E&` lets its holder raise the event with these arguments.
template <typename E, typename... Args>
concept Raisable = requires(E& event, Args... args) {
    event.Invoke(args...);
}
|| requires(E& event, Args... args) {
    event(args...);
};

} // namespace Engine
