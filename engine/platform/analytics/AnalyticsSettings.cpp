/*
 * Builds the analytics settings from defaults, then the settings file, then the overrides, each
 * layer replacing the values it names. Current loads them on first use and keeps the result until
 * AddOverride or Reset drops it. File and overrides pass through the same Apply, so both know the
 * same settings and type checks. A reference from Current is dead after a successful AddOverride
 * or a Reset, so it must not be kept across them.
 */
#include "engine/platform/analytics/AnalyticsSettings.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

constexpr const char* SETTINGS_PATH = "Settings/Analytics";

// Empty means the settings must be loaded at the next Current().
std::unique_ptr<AnalyticsSettings>& Cached() {
    static std::unique_ptr<AnalyticsSettings> settings;
    return settings;
}

// Needs one of flag and text to be set; that pointer picks the expected type. On a mismatch the
// target keeps its former value.
bool ReadField(const nlohmann::json& value, const std::string& where, bool* flag, std::string* text) {
    if (flag) {
        if (!value.is_boolean()) {
            Log::Error("{}: expected true or false", where);
            return false;
        }
        *flag = value.get<bool>();
        return true;
    }
    if (!value.is_string()) {
        Log::Error("{}: expected a string", where);
        return false;
    }
    *text = value.get<std::string>();
    return true;
}

// FlagOf and TextOf together list the settings that exist. A new one must be added to one of them,
// or Apply reports it as unknown.
bool* FlagOf(AnalyticsSettings& s, const std::string& service, const std::string& key) {
    if (service == "attribution" && key == "stopped")
        return &s.attribution.stopped;
    if (service == "social" && key == "initializes")
        return &s.social.initializes;
    return nullptr;
}

std::string* TextOf(AnalyticsSettings& s, const std::string& service, const std::string& key) {
    if (service == "attribution") {
        if (key == "devKey")
            return &s.attribution.devKey;
        if (key == "appId")
            return &s.attribution.appId;
    } else if (service == "social") {
        if (key == "appId")
            return &s.social.appId;
        if (key == "clientToken")
            return &s.social.clientToken;
    } else if (service == "gameAnalytics") {
        if (key == "gameKey")
            return &s.gameAnalytics.gameKey;
        if (key == "secretKey")
            return &s.gameAnalytics.secretKey;
        if (key == "trackingAnswer")
            return &s.gameAnalytics.trackingAnswer;
    }
    return nullptr;
}

// Applies every setting of the document; unknown or mistyped ones are reported and skipped.
bool Apply(const nlohmann::json& doc, AnalyticsSettings& s, const std::string& file) {
    if (!doc.is_object()) {
        Log::Error("{}: expected an object of analytics services", file);
        return false;
    }
    // One bad entry does not stop the rest: the good ones are still applied, and the result tells
    // whether all of them were.
    bool ok = true;
    for (auto service = doc.begin(); service != doc.end(); ++service) {
        if (!service->is_object()) {
            Log::Error("{}: /{}: expected an object", file, service.key());
            ok = false;
            continue;
        }
        for (auto field = service->begin(); field != service->end(); ++field) {
            const std::string where = file + ": /" + service.key() + "/" + field.key();
            bool* flag = FlagOf(s, service.key(), field.key());
            std::string* text = TextOf(s, service.key(), field.key());
            if (!flag && !text) {
                Log::Error("{}: no such analytics setting", where);
                ok = false;
                continue;
            }
            // With &= the field is read even when ok is already false; a short-circuit && would
            // skip it.
            ok &= ReadField(*field, where, flag, text);
        }
    }
    return ok;
}

// "social.initializes=false" as the document {"social": {"initializes": false}}; a value that is
// not JSON is taken as text.
bool ParseAssignment(const std::string& assignment, nlohmann::json& out) {
    // The first '=' ends the key, so the value may contain further '=' signs and dots. A dot found
    // only after the '=' belongs to the value and does not count.
    size_t eq = assignment.find('=');
    size_t dot = assignment.find('.');
    if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 || dot + 1 == eq) {
        Log::Error("analytics override '{}': expected service.key=value", assignment);
        return false;
    }
    std::string service = assignment.substr(0, dot);
    // In "social.initializes=false" the dot is at 6 and the '=' at 18, so the key is the 11
    // characters from 7 on.
    std::string key = assignment.substr(dot + 1, eq - dot - 1);
    std::string text = assignment.substr(eq + 1);
    nlohmann::json value;
    std::string notJson;
    // The value's form decides its type: 123 is valid JSON and becomes a number, which a text
    // setting refuses, so digits meant as text need JSON quotes around them.
    if (!ParseJsonText(text, assignment, value, notJson))
        value = text;
    out = nlohmann::json::object();
    out[service][key] = value;
    return true;
}

} // namespace

const AnalyticsSettings& AnalyticsSettings::Current() {
    if (!Cached())
        Cached() = std::make_unique<AnalyticsSettings>(Load());
    return *Cached();
}

bool AnalyticsSettings::AddOverride(const std::string& assignment) {
    nlohmann::json doc;
    if (!ParseAssignment(assignment, doc))
        return false;
    // Tried on a throwaway object first, so a misspelled key or a wrong type is refused here and
    // never enters the list.
    AnalyticsSettings probe;
    if (!Apply(doc, probe, "analytics override '" + assignment + "'"))
        return false;
    Overrides().push_back(assignment);
    // The next Current() loads again and so picks up the new override.
    Cached().reset();
    return true;
}

void AnalyticsSettings::Reset() {
    Overrides().clear();
    Cached().reset();
}

std::vector<std::string>& AnalyticsSettings::Overrides() {
    static std::vector<std::string> overrides;
    return overrides;
}

AnalyticsSettings AnalyticsSettings::Load() {
    AnalyticsSettings s;
    std::filesystem::path file;
    if (AssetPaths::Resolve(SETTINGS_PATH, file)) {
        std::string text;
        nlohmann::json doc;
        if (AssetPaths::ReadText(file, text) && ParseJson(text, file.string(), doc)) {
            // The result is not needed: problems are already logged, and the entries that were
            // right stay in force. An unreadable file leaves the defaults.
            Apply(doc, s, file.string());
        }
    } else {
        Log::Error("{} is missing; the analytics services run with their defaults", SETTINGS_PATH);
    }
    // Applied after the file and in the order they were added, so an override beats the file and a
    // later one beats an earlier one for the same key.
    for (const std::string& assignment : Overrides()) {
        nlohmann::json doc;
        if (ParseAssignment(assignment, doc))
            Apply(doc, s, "analytics override '" + assignment + "'");
    }
    return s;
}

} // namespace Engine
