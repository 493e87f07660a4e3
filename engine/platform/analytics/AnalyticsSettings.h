#pragma once
// What the three analytics clients are told by the project: their keys and identifiers, and
// switches that keep a service stopped or failing (offline runs, tests). Read from
// Settings/Analytics.json; "a.b=value" overrides (command line, tests) go on top.
#include <string>
#include <vector>

namespace Engine {

class AnalyticsSettings {
public:
    struct Attribution {
        bool stopped = false;
        std::string devKey;
        std::string appId;
    };
    struct Social {
        bool initializes = true;
        std::string appId;
        std::string clientToken;
    };
    struct GameAnalytics {
        std::string gameKey;
        std::string secretKey;
        // The user's answer to the tracking-authorization prompt; empty: the prompt waits.
        std::string trackingAnswer = "authorized";
    };

    Attribution attribution;
    Social social;
    GameAnalytics gameAnalytics;

    // The settings file with the overrides applied, read at first use and kept.
    static const AnalyticsSettings& Current();
    // "attribution.stopped=true", "gameAnalytics.trackingAnswer=denied"; false, with an error
    // line, for text that names no setting or holds a value of the wrong kind.
    static bool AddOverride(const std::string& assignment);
    // Forgets the cached settings and the overrides (a new run; tests).
    static void Reset();

private:
    static AnalyticsSettings Load();
    static std::vector<std::string>& Overrides();
};

} // namespace Engine
