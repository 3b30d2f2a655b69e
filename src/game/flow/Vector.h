/*
 * Shared constant directions and vectors: right is +X, up +Y and forward +Z.
 */
#pragma once
#include "platform/core/Math.h"

struct Vector {
    static inline const Vector3 up{0, 1, 0};
    static inline const Vector3 one{1, 1, 1};
    static inline const Vector3 zero{0, 0, 0};
    static inline const Vector3 forward{0, 0, 1};
    static inline const Vector3 right{1, 0, 0};
};
