#pragma once
#include "platform/core/Coroutine.h"

// Shared waits of game time; routines co_await these instead of making new ones.
struct Wait {
    static inline const WaitForSeconds pointOne{0.1f};
    static inline const WaitForSeconds pointTwo{0.2f};
    static inline const WaitForSeconds point5{0.5f};
    static inline const WaitForSeconds one{1.f};
    static inline const WaitForSeconds two{2.f};
    static inline const WaitForSeconds three{3.f};
    static inline const WaitForSeconds five{5.f};
};
