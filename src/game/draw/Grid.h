#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/TextMesh.h"

// Square cells over the ground plane (XZ), one value per cell. Cell (x, z)
// covers [origin + x * size, origin + (x + 1) * size) on each axis: the lower
// edge is in, the upper edge out. Height plays no part. Cells outside the
// grid read as the type's default and ignore writes.
template <class TGridObject>
class Grid {
public:
    struct OnGridObjectChangedEventArgs {
        int x = 0;
        int y = 0;  // the z index
    };
    using CreateGridObject = std::function<TGridObject(Grid&, int x, int z)>;

    // Sorting order of the debug labels (the renderer draws 3D text in scene order).
    static constexpr int sortingOrderDefault = 5000;

    // Debug labels per cell; this game never turns them on.
    bool showDebug = false;
    Event<Grid&, OnGridObjectChangedEventArgs> OnGridObjectChanged;

    Grid(int width, int height, float cellSizeX, float cellSizeZ, Vector3 originPosition,
         const CreateGridObject& createGridObject)
        : m_width(width < 0 ? 0 : width),
          m_height(height < 0 ? 0 : height),
          m_cellSizeX(cellSizeX),
          m_cellSizeZ(cellSizeZ),
          m_origin(originPosition),
          m_cells(static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {
        for (int x = 0; x < m_width; ++x)
            for (int z = 0; z < m_height; ++z) m_cells[Index(x, z)] = createGridObject(*this, x, z);
    }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    Vector2 GetCellSize() const { return {m_cellSizeX, m_cellSizeZ}; }
    Vector3 originPosition() const { return m_origin; }

    // The cell's lower corner, not its centre.
    Vector3 GetWorldPosition(int x, int z) const {
        return {static_cast<float>(x) * m_cellSizeX + m_origin.x, m_origin.y,
                static_cast<float>(z) * m_cellSizeZ + m_origin.z};
    }
    // Rounded down, so points before the origin give negative indices. No bounds check.
    void GetXZ(const Vector3& worldPosition, int& x, int& z) const {
        x = static_cast<int>(std::floor((worldPosition.x - m_origin.x) / m_cellSizeX));
        z = static_cast<int>(std::floor((worldPosition.z - m_origin.z) / m_cellSizeZ));
    }
    bool Contains(int x, int z) const { return x >= 0 && z >= 0 && x < m_width && z < m_height; }

    void SetGridObject(int x, int z, TGridObject value) {
        if (!Contains(x, z)) return;
        m_cells[Index(x, z)] = std::move(value);
        if (OnGridObjectChanged.Count() > 0) OnGridObjectChanged.Raise(*this, {x, z});
    }
    void SetGridObject(const Vector3& worldPosition, TGridObject value) {
        int x, z;
        GetXZ(worldPosition, x, z);
        SetGridObject(x, z, std::move(value));
    }
    TGridObject GetGridObject(int x, int z) const { return Contains(x, z) ? m_cells[Index(x, z)] : TGridObject{}; }
    TGridObject GetGridObject(const Vector3& worldPosition) const {
        int x, z;
        GetXZ(worldPosition, x, z);
        return GetGridObject(x, z);
    }
    void TriggerGridObjectChanged(int x, int z) { OnGridObjectChanged.Raise(*this, {x, z}); }

    // Debug label text of a cell value: "T" for "true" in any case, else "F".
    static std::string GetInt(std::string value) {
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value == "true" ? "T" : "F";
    }

    // A flat label on the ground: an object "World_Text" under parent.
    static TextMesh& CreateWorldText(Scene& scene, const std::string& text, Transform* parent, Vector3 localPosition,
                                     float fontSize = 4.f, Color color = Color(1, 1, 1, 1),
                                     TextMesh::Anchor textAnchor = TextMesh::Anchor::MiddleCenter,
                                     TextMesh::Alignment textAlignment = TextMesh::Alignment::Center) {
        GameObject& go = scene.CreateGameObject("World_Text", parent);
        go.transform().SetLocalPosition(localPosition);
        go.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
        TextMesh& mesh = go.AddComponent<TextMesh>();
        mesh.text = text;
        mesh.characterSize = fontSize * 0.1f;
        mesh.color = color;
        mesh.anchor = textAnchor;
        mesh.alignment = textAlignment;
        return mesh;
    }

private:
    size_t Index(int x, int z) const { return static_cast<size_t>(x) * static_cast<size_t>(m_height) + static_cast<size_t>(z); }

    int m_width, m_height;
    float m_cellSizeX, m_cellSizeZ;
    Vector3 m_origin;
    std::vector<TGridObject> m_cells;
};
