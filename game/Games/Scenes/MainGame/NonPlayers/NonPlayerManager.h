#pragma once
// Keeps the registries of non-players and of their target points, picks random targets among the
// points that are shown, and starts the non-players that have not walked yet. Holds references
// only: whatever is destroyed drops out of the lists.
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Games::Scenes::MainGame::NonPlayers {

class NonPlayer;
class NonPlayerTargetPointer;

class NonPlayerManager : public Libraries::Singletons::SingletonBehaviour<NonPlayerManager> {
    ENGINE_COMPONENT(NonPlayerManager)
public:
    NonPlayerManager();

    // Init() on every registered non-player, in order. A non-player that registers later is
    // initialised as it registers.
    void Init();

    void AddNonPlayer(NonPlayer* nonPlayer);
    void RemoveNonPlayer(NonPlayer* nonPlayer);
    bool IsAddedNonPlayer(const NonPlayer* nonPlayer) const;
    void AddNonPlayerTargetPointer(NonPlayerTargetPointer* targetPointer);
    void RemoveNonPlayerTargetPointer(NonPlayerTargetPointer* targetPointer);
    bool IsAddedNonPlayerTargetPointer(const NonPlayerTargetPointer* targetPointer) const;

    // A uniformly random shown target point; false (targetPointer unchanged) when none is shown.
    bool TryGetRandomNonPlayerTargetPointer(NonPlayerTargetPointer*& targetPointer);
    // OnStartMove() on every registered non-player that is shown and has never walked.
    void StartMoveNonPlayers();

    int NonPlayerCount() const { return static_cast<int>(m_NonPlayers.size()); }
    int NonPlayerTargetPointerCount() const { return static_cast<int>(m_NonPlayerTargetPointers.size()); }

private:
    std::vector<Engine::Ref<NonPlayer>> m_NonPlayers;
    std::vector<Engine::Ref<NonPlayerTargetPointer>> m_NonPlayerTargetPointers;
    std::vector<int> m_ActiveNonPlayerTargetPointerIndexes;
    bool m_IsInit = false;
};

} // namespace Games::Scenes::MainGame::NonPlayers
