// Must not build: each wait is called and dropped instead of awaited, which would wait for
// nothing. The test DiscardedWaitsDoNotBuild builds this file and reads the compiler's refusal.
#include "BehaviourExtension.h"

void DropWaits(const Engine::Behaviour& behaviour);

void DropWaits(const Engine::Behaviour& behaviour) {
    BehaviourExtension::WaitForSeconds(behaviour, 0.5f);
    BehaviourExtension::WaitForSecondsRealtime(behaviour, 0.5f);
}
