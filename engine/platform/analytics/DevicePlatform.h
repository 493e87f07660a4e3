#pragma once
// Which kind of device the game runs on. Desktop builds can pose as a phone for code paths that
// only phones take (tests, trying a phone's start-up on the desktop).
#include <optional>

namespace Engine {

class DevicePlatform {
public:
    enum class Kind : int { Desktop = 0, IPhone = 1, Android = 2 };

    static Kind Current();
    static bool IsIPhone() { return Current() == Kind::IPhone; }
    static void SetOverride(std::optional<Kind> kind) { s_Override = kind; }

private:
    static inline std::optional<Kind> s_Override;
};

} // namespace Engine
