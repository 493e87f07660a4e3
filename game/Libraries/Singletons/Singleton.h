#pragma once
// One instance of a plain class, created at first use.
#include <memory>

namespace Libraries::Singletons {

template <typename T> class Singleton {
public:
    static T& Instance() {
        if (!Holder())
            Holder().reset(new T());
        return *Holder();
    }
    // A fresh instance on next use: for tests that stand for a new application run.
    static void ResetInstance() { Holder().reset(); }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::unique_ptr<T>& Holder() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

} // namespace Libraries::Singletons
