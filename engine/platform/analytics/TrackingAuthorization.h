#pragma once
// The user's answer to the tracking-authorization prompt.
namespace Engine {

enum class TrackingAuthorization : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

} // namespace Engine
