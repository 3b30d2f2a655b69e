#pragma once

class Transform;
class UIFactory;

// The developer's tuning panel on a canvas of its own above the screens:
// one row per unit type (and one for the side percentages) with a slider
// and a value for each side, laid out to fit a 9:16 phone without scrolling.
namespace ConfigPanelBuilder {
inline constexpr int kCanvasOrder = 80;
void Build(const UIFactory& f, Transform& uiRoot);
}  // namespace ConfigPanelBuilder
