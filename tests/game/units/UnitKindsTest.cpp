#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/scene/ContentDefs.h"
#include "game/scene/ContentSchema.h"
#include "game/units/UnitKinds.h"
#include "platform/catalogue/ContentValidator.h"

namespace {
UnitDef Validate(const nlohmann::json& patch) {
    std::ifstream in(std::string(INKFIELD_CONTENT_DIR) + "/units/clubber.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    doc.merge_patch(patch);
    ContentValidator v("units/clubber.json");
    auto def = std::any_cast<UnitDef>(ContentSchema::ValidateUnit(doc, v));
    EXPECT_TRUE(v.ok()) << patch << ": " << JoinErrors(v.errors());
    return def;
}

// A unit file names its attacker kind; everything the builder needs comes from that kind's row.
TEST(UnitKinds, EveryRowOfTheTableReachesTheUnitDefinition) {
    for (const AttackerKind& k : AttackerKinds()) {
        if (k.attack == HumanoidAttack::None) continue;  // engines: their own rig, tested with the templates
        const UnitDef d = Validate({{"attacker", {{"kind", k.name}}}, {"attackAnimation", nullptr}});
        EXPECT_EQ(d.attacker.kind, k.name);
        EXPECT_EQ(d.attack, k.attack) << k.name;
        EXPECT_EQ(d.attackOnBody, k.attackOnBody) << k.name;
    }
    // The file's own attack clip wins over the kind's.
    const UnitDef d = Validate({{"attacker", {{"kind", "PlayerGiantView"}}}, {"attackAnimation", "Katana"}});
    EXPECT_EQ(d.attack, HumanoidAttack::Katana);
    EXPECT_TRUE(d.attackOnBody);
    EXPECT_EQ(Validate({{"look", {{"rig", "rider"}}}}).look.rig, RigKind::Rider);
    EXPECT_EQ(FindAttackerKind("PlayerWizardView"), nullptr);
}
}  // namespace
