/*
 * Adds up the seconds recorded for routines, systems and component types.
 */
#include "platform/core/FrameProfiler.h"

double FrameProfiler::Total() const {
    double t = routines;
    for (const auto& [s, seconds] : systems) t += seconds;
    for (const auto& [type, seconds] : components) t += seconds;
    return t;
}
