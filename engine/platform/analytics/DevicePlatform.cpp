/*
 * Reports the device kind from a run-time override if one is set, otherwise from the platform the
 * build targets.
 */
#include "engine/platform/analytics/DevicePlatform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Engine {

DevicePlatform::Kind DevicePlatform::Current() {
    if (s_Override)
        return *s_Override;
#if defined(__ANDROID__)
    return Kind::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Kind::IPhone;
#else
    return Kind::Desktop;
#endif
}

} // namespace Engine
