/*
 * The first object to wake claims the static slot and survives scene loads; later ones destroy
 * themselves.
 */
#include "game/flow/DontDestroy.h"

#include "platform/core/Scene.h"

void DontDestroy::Awake() {
    if (s_instance) {
        Destroy(gameObject());
        return;
    }
    s_instance = Ref<DontDestroy>(this);
    scene().DontDestroyOnLoad(gameObject());
}
