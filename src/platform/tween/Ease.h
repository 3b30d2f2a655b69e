#pragma once

enum class Ease { Linear, OutQuad, OutExpo, OutBack, InOutBounce };

// Maps linear progress t in [0, 1] to eased progress (OutBack overshoots 1).
float Evaluate(Ease ease, float t);
