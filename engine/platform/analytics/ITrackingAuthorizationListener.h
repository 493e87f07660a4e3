#pragma once
// Receives the answer to GameAnalyticsClient::RequestTrackingAuthorization, one call per answer.
namespace Engine {

class ITrackingAuthorizationListener {
public:
    virtual ~ITrackingAuthorizationListener() = default;
    virtual void TrackingNotDetermined() = 0;
    virtual void TrackingRestricted() = 0;
    virtual void TrackingDenied() = 0;
    virtual void TrackingAuthorized() = 0;
};

} // namespace Engine
