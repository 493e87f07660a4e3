// The game's events are raised by their owners alone: every accessor hands out a view that can be
// connected to and never raised. Checked when this file compiles.
#include "Debugs/DebugMenu.h"
#include "Games/Buttons/ButtonController.h"
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirectorBase.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Settings/SettingsManager.h"
#include "engine/core/Action.h"

#include <type_traits>

namespace {

using namespace Games::Scenes::MainGame;
using Engine::Raisable;

template <typename C, typename R> R ReturnOf(R (C::*)());
// The event an accessor hands out, without the reference.
template <auto Accessor> using EventOf = std::remove_reference_t<decltype(ReturnOf(Accessor))>;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

static_assert(!Raisable<EventOf<&Objects::Block::OnCollectedAction>, Objects::Block*>);
static_assert(!Raisable<EventOf<&Objects::StageObject::OnCompleteAction>, Objects::StageObject*>);
static_assert(!Raisable<EventOf<&Objects::StageObject::OnAppearanceAction>, Objects::StageObject*>);
static_assert(!Raisable<EventOf<&Objects::ObjectData::OnChangedValueAction>>);
static_assert(!Raisable<EventOf<&Objects::ObjectData::OnChangedStateAction>, ObjectState>);
static_assert(!Raisable<EventOf<&Objects::ObjectData::OnPaidAction>>);
static_assert(!Raisable<EventOf<&Objects::StageObjectManager::OnCompletedAllStageAction>>);
static_assert(!Raisable<EventOf<&Objects::StageObjectDirectorBase::OnCompletedAction>>);
static_assert(!Raisable<EventOf<&Objects::StageObjectAppearanceDirector::OnCompletedObjectAppearanceAction>>);
static_assert(!Raisable<EventOf<&Objects::StageObjectCompleteDirectorBase::OnCompletedStageObjectAction>>);
static_assert(!Raisable<EventOf<&Players::BackBasket::OnChangedHaveBlockNumAction>, int>);
static_assert(!Raisable<EventOf<&Games::Buttons::ButtonController::OnPointerDownAction>>);
static_assert(!Raisable<EventOf<&Games::Buttons::ButtonController::OnPointerExitAction>>);
static_assert(!Raisable<EventOf<&Games::Buttons::ButtonController::OnPointerClickAction>>);
static_assert(!Raisable<EventOf<&Debugs::DebugMenu::OnChangedOpenAction>, bool>);
static_assert(!Raisable<EventOf<&Games::Settings::SettingsManager::OnChangedAction>,
                        const Games::Settings::GameSettings&>);
// The trait itself tells an owner's event apart: the same check passes for what the owners hold.
static_assert(Raisable<Engine::Action<Objects::Block*>, Objects::Block*>);

} // namespace
