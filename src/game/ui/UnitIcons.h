#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class DeployButtonView;
class VideoController;

// Gives every deploy button the picture of its unit, drawn from the unit's
// model by the preview camera once the unit templates have loaded (under
// the loading cover; later scenes reuse the kept pictures). The result
// screen's next unit shows the same picture. Until a picture exists the
// button keeps its glyph or initials.
class UnitIcons : public Component {
public:
    Ref<VideoController> video;

    void OnEnable() override;
    // Pictures every button that has none yet; how many have one.
    int Apply();

private:
    bool Apply(DeployButtonView& button);
};
