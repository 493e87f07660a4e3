#pragma once
// Tuning assets: parameter objects authored as JSON under assets/ ({"type": "BlockParam",
// "m_Price": 1, ...}), loaded once by path and shared.
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Asset : public Object {
public:
    virtual const char* TypeName() const { return ""; }
    const std::string& AssetPath() const { return m_AssetPath; }
    // After its file was read again into it (live reload): drop what was made from the old values.
    virtual void OnReloaded() {}

private:
    friend class Assets;
    std::string m_AssetPath;
};

class Assets {
public:
    // Loads (or returns the cached) asset at an assets-relative path such as "Params/BlockParam"
    // (".json" optional). Null, with an error line, when missing, broken or of another type.
    template <typename T> static std::shared_ptr<T> Load(const std::string& path) {
        std::shared_ptr<Asset> a = LoadAny(path);
        if (!a)
            return nullptr;
        auto t = std::dynamic_pointer_cast<T>(a);
        if (!t)
            ReportWrongType(path, a->TypeName());
        return t;
    }
    static std::shared_ptr<Asset> LoadAny(const std::string& path);
    // Reads an asset from its text, uncached; `file` names it in error lines.
    static std::shared_ptr<Asset> FromText(const std::string& path, const std::string& file,
                                           const std::string& text);
    // Reads a cached asset's file again into the same object, so every holder sees the new values.
    // False, with the faults logged, when the file is broken or of another type: the asset keeps
    // its values. False without a line when nothing loaded that path.
    static bool Reload(const std::string& path);
    // The paths of the loaded assets, as they were asked for.
    static std::vector<std::string> LoadedPaths();
    // Forgets cached assets (tests, reloading edited data).
    static void ClearCache();

private:
    static void ReportWrongType(const std::string& path, const char* actual);
};

} // namespace Engine
