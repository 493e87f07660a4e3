#pragma once
// Base of a data table read from a JSON text resource through the resources manager. The owner
// calls Init, LoadTable, then ManagedUpdate every frame until IsLoaded.
#include "Libraries/Files/ResourcesManager.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Resources.h"

#include <memory>
#include <string>

namespace Libraries::DataTables {

template <typename T> class TableBase : public Libraries::Singletons::SingletonBehaviour<T> {
public:
    enum class State : int { None = 0, Idle = 1, Loading = 2 };

    static void RegisterFields(Engine::FieldList<TableBase<T>>& fields) {
        fields.template Base<Libraries::Singletons::SingletonBehaviour<T>>();
    }

    virtual void Init() {
        typename Libraries::States::StateManager<int>::StateMap states;
        states.emplace(static_cast<int>(State::Idle), [this] { return IdleState(); });
        states.emplace(static_cast<int>(State::Loading), [this] { return LoadingState(); });
        m_StateManager = std::make_unique<Libraries::States::StateManager<int>>(std::move(states));
        m_StateManager->SetImmediateExecution(true);
        m_StateManager->TransState(static_cast<int>(State::Idle));
    }

    // The load starts at the next ManagedUpdate.
    virtual void LoadTable(const std::string& filePath) {
        m_FilePath = filePath;
        m_SourceName.clear();
        m_IsLoaded = false;
        m_IsRequestLoad = true;
    }

    virtual void ManagedUpdate() {
        if (m_StateManager)
            m_StateManager->Update();
    }

    bool IsLoaded() const { return m_IsLoaded; }

protected:
    // A concrete table reads its rows from the text, then calls this.
    virtual void OnCompletedLoad(const std::string& /*jsonText*/) { m_IsLoaded = true; }

    const std::string& FilePath() const { return m_FilePath; }
    // What the table's lines name: the file its text came from, or the resource path while none is
    // known (a text made in memory).
    const std::string& SourceName() const { return m_SourceName.empty() ? m_FilePath : m_SourceName; }

    std::unique_ptr<Libraries::States::StateManager<int>> m_StateManager;

private:
    int IdleState() {
        const bool requested = m_IsRequestLoad;
        m_IsRequestLoad = false;
        return static_cast<int>(requested ? State::Loading : State::Idle);
    }

    int LoadingState() {
        if (m_StateManager->IsChangedState())
            RequestText();
        return static_cast<int>(m_IsLoaded ? State::Idle : State::Loading);
    }

    void RequestText() {
        Libraries::Files::ResourcesManager* resources = Libraries::Files::ResourcesManager::Instance();
        if (!resources) {
            Engine::Log::Error("{}: no ResourcesManager in the loaded scenes; the table is not loaded",
                               m_FilePath);
            return;
        }
        // The table may be destroyed before the text arrives.
        Engine::Ref<TableBase<T>> self(this);
        // A missing text loads as a table of no rows: start-up goes on instead of waiting for ever.
        resources->template LoadAsync<Engine::TextAsset>(
            m_FilePath,
            [self](std::shared_ptr<Engine::TextAsset> text) {
                if (TableBase<T>* table = self.Get()) {
                    table->m_SourceName = text->File().string();
                    table->OnCompletedLoad(text->Text());
                }
            },
            [self] {
                if (TableBase<T>* table = self.Get()) {
                    Engine::Log::Error("{}: the table's text is missing; it loads with no rows",
                                       table->m_FilePath);
                    table->m_SourceName.clear();
                    table->OnCompletedLoad("{\"Elements\": []}");
                }
            });
    }

    std::string m_FilePath;
    std::string m_SourceName;
    bool m_IsRequestLoad = false;
    bool m_IsLoaded = false;
};

} // namespace Libraries::DataTables
