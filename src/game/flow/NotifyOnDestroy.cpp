/*
 * Passes the stored reference and itself to subscribers during destruction.
 */
#include "game/flow/NotifyOnDestroy.h"

void NotifyOnDestroy::OnDestroy() {
    if (OnDestroyed.Count() > 0) OnDestroyed.Raise(m_assetReference, *this);
}
