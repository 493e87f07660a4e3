#pragma once
// Counts heap allocations made while it lives (global operator new is replaced in the bench program).
#include <atomic>
#include <cstddef>

namespace BenchSupport {

std::atomic<std::size_t>& AllocationTotal();

class AllocationCounter {
public:
    AllocationCounter() : m_Start(AllocationTotal().load()) {}
    std::size_t Count() const { return AllocationTotal().load() - m_Start; }

private:
    std::size_t m_Start;
};

} // namespace BenchSupport
