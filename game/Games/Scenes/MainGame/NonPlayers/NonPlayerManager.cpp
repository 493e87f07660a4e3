/*
 * Holds walkers and target points in two lists of references and answers every request by scanning
 * them. Both kinds register themselves from their Start. m_IsInit records whether Init() has run,
 * so a walker gets its state machine whether it registers before or after that. A target pick
 * collects the indexes of the shown points in a scratch list and draws from it, and slots whose
 * reference is empty are skipped.
 */
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"

#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace Games::Scenes::MainGame::NonPlayers {

namespace {
// A null item is never contained. Without that test it would match a slot whose reference has
// become empty, and the Remove methods would erase that slot.
template <typename T> bool Contains(const std::vector<Engine::Ref<T>>& list, const T* item) {
    return item &&
           std::any_of(list.begin(), list.end(), [item](const Engine::Ref<T>& r) { return r.Get() == item; });
}
// Removes the first match only, which is enough because the Add methods refuse duplicates. The
// order of the others is kept.
template <typename T> void Erase(std::vector<Engine::Ref<T>>& list, const T* item) {
    auto it =
        std::find_if(list.begin(), list.end(), [item](const Engine::Ref<T>& r) { return r.Get() == item; });
    if (it != list.end())
        list.erase(it);
}
} // namespace

ENGINE_REGISTER_COMPONENT(NonPlayerManager) {
    fields.Base<SingletonBehaviour<NonPlayerManager>>();
}

NonPlayerManager::NonPlayerManager() {
    m_NonPlayers.reserve(10);
    m_NonPlayerTargetPointers.reserve(20);
    // Same capacity as the target list, since it takes at most one index per target. Larger
    // numbers only make the vectors grow.
    m_ActiveNonPlayerTargetPointerIndexes.reserve(20);
}

void NonPlayerManager::Init() {
    m_IsInit = true;
    // Looping by index stays valid if the list grows during the loop, where an iterator could be
    // invalidated.
    for (size_t i = 0; i < m_NonPlayers.size(); ++i)
        if (NonPlayer* nonPlayer = m_NonPlayers[i].Get())
            nonPlayer->Init();
}

// Ignoring a walker that is already listed also protects its state: a second Init would send a
// walking character back to Idle.
void NonPlayerManager::AddNonPlayer(NonPlayer* nonPlayer) {
    if (!nonPlayer || IsAddedNonPlayer(nonPlayer))
        return;
    m_NonPlayers.emplace_back(nonPlayer);
    // Shown only after the scene started: it would otherwise never get a state machine.
    if (m_IsInit)
        nonPlayer->Init();
}

void NonPlayerManager::RemoveNonPlayer(NonPlayer* nonPlayer) {
    if (IsAddedNonPlayer(nonPlayer))
        Erase(m_NonPlayers, nonPlayer);
}

bool NonPlayerManager::IsAddedNonPlayer(const NonPlayer* nonPlayer) const {
    return Contains(m_NonPlayers, nonPlayer);
}

void NonPlayerManager::AddNonPlayerTargetPointer(NonPlayerTargetPointer* targetPointer) {
    if (targetPointer && !IsAddedNonPlayerTargetPointer(targetPointer))
        m_NonPlayerTargetPointers.emplace_back(targetPointer);
}

void NonPlayerManager::RemoveNonPlayerTargetPointer(NonPlayerTargetPointer* targetPointer) {
    if (IsAddedNonPlayerTargetPointer(targetPointer))
        Erase(m_NonPlayerTargetPointers, targetPointer);
}

bool NonPlayerManager::IsAddedNonPlayerTargetPointer(const NonPlayerTargetPointer* targetPointer) const {
    return Contains(m_NonPlayerTargetPointers, targetPointer);
}

bool NonPlayerManager::TryGetRandomNonPlayerTargetPointer(NonPlayerTargetPointer*& targetPointer) {
    m_ActiveNonPlayerTargetPointerIndexes.clear();
    for (size_t i = 0; i < m_NonPlayerTargetPointers.size(); ++i) {
        const NonPlayerTargetPointer* p = m_NonPlayerTargetPointers[i].Get();
        if (p && p->IsActive())
            m_ActiveNonPlayerTargetPointerIndexes.push_back(static_cast<int>(i));
    }
    if (m_ActiveNonPlayerTargetPointerIndexes.empty())
        return false;
    // The upper bound must be exclusive, as r indexes the scratch list directly. With five targets
    // of which 1 and 4 are shown, the list is {1, 4}, r is 0 or 1, and r = 1 selects target 4.
    const int r = Engine::Random::Range(0, static_cast<int>(m_ActiveNonPlayerTargetPointerIndexes.size()));
    targetPointer =
        m_NonPlayerTargetPointers[static_cast<size_t>(
                                      m_ActiveNonPlayerTargetPointerIndexes[static_cast<size_t>(r)])]
            .Get();
    return true;
}

// A started walker leaves Idle and no longer qualifies, so a later call reaches only those not
// started yet, such as ones that were hidden before.
void NonPlayerManager::StartMoveNonPlayers() {
    for (size_t i = 0; i < m_NonPlayers.size(); ++i) {
        NonPlayer* nonPlayer = m_NonPlayers[i].Get();
        if (nonPlayer && nonPlayer->IsAvailableStartMove())
            nonPlayer->OnStartMove();
    }
}

} // namespace Games::Scenes::MainGame::NonPlayers
