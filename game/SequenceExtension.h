#pragma once
// Searches over sequences of values.
#include <optional>
#include <vector>

class SequenceExtension {
public:
    // Among the values not greater than target, the first one nearest to it; none when every
    // value is greater (or there is none).
    template <typename T> static std::optional<T> NearestLess(const std::vector<T>& values, const T& target) {
        std::optional<T> best;
        for (const T& value : values)
            if (!(target < value) && (!best || target - value < target - *best))
                best = value;
        return best;
    }
};
