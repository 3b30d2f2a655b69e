#pragma once
#include "platform/catalogue/AssetReference.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Ties a catalogue instance to its release: it remembers the reference the
// object came from and reports its own destruction to whoever subscribed.
class NotifyOnDestroy : public Component {
public:
    const AssetReference& assetReference() const { return m_assetReference; }
    void SetAssetReference(AssetReference r) { m_assetReference = std::move(r); }

    Event<const AssetReference&, NotifyOnDestroy&> OnDestroyed;

    void OnDestroy() override;

private:
    AssetReference m_assetReference;
};
