#pragma once
// Small queries over sequences.
#include "engine/core/Random.h"

#include <optional>
#include <vector>

class QueryExtensions {
public:
    // A uniformly drawn element (from the engine's seeded random numbers); none when empty.
    template <typename T> static std::optional<T> RandomAt(const std::vector<T>& values) {
        if (values.empty())
            return std::nullopt;
        return values[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(values.size())))];
    }
    // The elements that pass the predicate when condition is true; all of them otherwise.
    template <typename T, typename Predicate>
    static std::vector<T> WhereIf(const std::vector<T>& query, bool condition, Predicate predicate) {
        if (!condition)
            return query;
        std::vector<T> out;
        for (const T& value : query)
            if (predicate(value))
                out.push_back(value);
        return out;
    }
};
