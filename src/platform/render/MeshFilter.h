#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

// The mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;
};
