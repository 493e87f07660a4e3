/*
 * Maps quality tiers to their names and back, and picks a tier from a GL renderer string. One
 * array of tiers feeds both the public list and the parser, which compares against the same names
 * that are printed.
 */
#include "engine/gfx/QualityTier.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace Engine {

namespace {
constexpr QualityTier ALL_TIERS[] = {QualityTier::Low, QualityTier::Medium, QualityTier::High};
} // namespace

const std::vector<QualityTier>& QualityTiers() {
    static const std::vector<QualityTier> tiers(std::begin(ALL_TIERS), std::end(ALL_TIERS));
    return tiers;
}

const char* QualityTierName(QualityTier tier) {
    switch (tier) {
    case QualityTier::Low:
        return "low";
    case QualityTier::Medium:
        return "medium";
    case QualityTier::High:
        return "high";
    }
    return "high";
}

// The match is exact and case-sensitive, and `out` is left untouched on failure.
bool ParseQualityTier(std::string_view text, QualityTier& out) {
    for (QualityTier tier : ALL_TIERS)
        if (text == QualityTierName(tier)) {
            out = tier;
            return true;
        }
    return false;
}

QualityTier TierForRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // tolower needs a non-negative value, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    // Software names are tested first, so a string holding both "apple" and "software" gets Low.
    if (has("llvmpipe") || has("softpipe") || has("swrast") || has("software") || has("swiftshader") ||
        has("lavapipe"))
        return QualityTier::Low;
    if (has("mali") || has("adreno") || has("powervr") || has("videocore") || has("apple") || has("tegra"))
        return QualityTier::Medium;
    return QualityTier::High;
}

} // namespace Engine
