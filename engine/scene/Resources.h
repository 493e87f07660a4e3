#pragma once
// Packaged resources by path relative to assets/Resources/ ("DataTable/ObjectTable"), loaded
// synchronously or asynchronously (the completion comes on a later frame).
#include "engine/core/Object.h"
#include "engine/scene/Asset.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class TextAsset : public Object {
public:
    explicit TextAsset(std::string text, std::filesystem::path file = {})
        : m_Text(std::move(text)), m_File(std::move(file)) {}
    const std::string& Text() const { return m_Text; }
    // The file the text was read from; empty for a text made in memory.
    const std::filesystem::path& File() const { return m_File; }

private:
    std::string m_Text;
    std::filesystem::path m_File;
};

template <typename T> class ResourceRequest {
public:
    bool IsDone() const { return m_Done; }
    const std::shared_ptr<T>& Asset() const { return m_Asset; }
    // Called once, when the load completes (at once if it already has).
    void SetCompleted(std::function<void(ResourceRequest&)> fn) {
        if (m_Done)
            fn(*this);
        else
            m_Completed = std::move(fn);
    }
    void Complete(std::shared_ptr<T> asset) {
        m_Asset = std::move(asset);
        m_Done = true;
        if (m_Completed) {
            auto fn = std::move(m_Completed);
            fn(*this);
        }
    }

private:
    bool m_Done = false;
    std::shared_ptr<T> m_Asset;
    std::function<void(ResourceRequest&)> m_Completed;
};

class Resources {
public:
    static std::shared_ptr<TextAsset> LoadText(const std::string& path);
    static std::shared_ptr<Template> LoadTemplate(const std::string& path);

    template <typename T> static std::shared_ptr<T> Load(const std::string& path) {
        if constexpr (std::is_same_v<T, TextAsset>)
            return LoadText(path);
        else if constexpr (std::is_same_v<T, Template>)
            return LoadTemplate(path);
        else if constexpr (HasLoadAsset<T>::value)
            return T::LoadAsset(std::string(FOLDER) + "/" + path);
        else
            return Assets::Load<T>(std::string(FOLDER) + "/" + path);
    }

    // The file is read now; the completion is delivered between frames, one frame later.
    template <typename T> static std::shared_ptr<ResourceRequest<T>> LoadAsync(const std::string& path) {
        auto request = std::make_shared<ResourceRequest<T>>();
        std::shared_ptr<T> asset = Load<T>(path);
        PostCompletion([request, asset] { request->Complete(asset); });
        return request;
    }

    static constexpr const char* FOLDER = "Resources";

private:
    static void PostCompletion(std::function<void()> fn);
};

} // namespace Engine
