/*
 * Hashes the animator parameter names once into integer constants, so unit code can pass a ready
 * int instead of hashing a string at each call. Being inline statics, they share one definition
 * across all the sources that include the header. The quoted string is what gets hashed, so it has
 * to match the animator's parameter exactly, including case.
 */
#pragma once
#include "platform/anim/Animator.h"

// The animator parameters shared by all units, hashed once.
struct AnimHashs {
    static inline const int WalkHash = Animator::StringToHash("Walk");
    static inline const int AttackHash = Animator::StringToHash("Attack");
    static inline const int GoToNormalHash = Animator::StringToHash("GoToNormal");
    static inline const int WalkIndexHash = Animator::StringToHash("WalkIndex");
    static inline const int DeadHash = Animator::StringToHash("Dead");
    // The Boar constants hash plain names: this one is "Run", a different parameter from "Running"
    // below, just as "Die" differs from "Dead".
    static inline const int BoarRunHash = Animator::StringToHash("Run");
    static inline const int BoarHitHash = Animator::StringToHash("Hit");
    static inline const int BoarDieHash = Animator::StringToHash("Die");
    static inline const int InGameHash = Animator::StringToHash("InGame");
    static inline const int GameOverHash = Animator::StringToHash("GameOver");
    static inline const int PreGameHash = Animator::StringToHash("PreGame");
    static inline const int RunningHash = Animator::StringToHash("Running");
    static inline const int RunningIndexHash = Animator::StringToHash("RunningIndex");
    static inline const int BoxingHash = Animator::StringToHash("Boxing");
    static inline const int BoxingIndexHash = Animator::StringToHash("BoxingIndex");
    static inline const int ArcherHash = Animator::StringToHash("Archer");
    static inline const int AttackIndexHash = Animator::StringToHash("AttackIndex");
    static inline const int VictoryHash = Animator::StringToHash("Victory");
};
