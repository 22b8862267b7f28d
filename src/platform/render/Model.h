#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace fy {

/// One vertex of a model part, in the model's own (left-handed, +Y up) space.
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Vec4 color;  // linear base colour: the material's factor times the vertex colour
};

/// The triangles of one node of a model, indexed.
struct ModelPart {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;
  Bounds bounds;  // around the vertices, in the node's own space
};

/// One node of a model: its name (moving parts are found by name), its parent (-1 for a
/// root), its pose relative to the parent, and the triangles it carries (possibly none).
struct ModelNode {
  std::string name;
  int parent = -1;
  Mat4 local{1.0f};
  ModelPart part;
};

/// A model read from a glTF 2.0 binary file (.glb): nodes with their triangles, flat or
/// smooth normals and base colours, and the bounds of the whole at rest. glTF is
/// right-handed (+X left); the model is mirrored on load into our left-handed space (x
/// negated, winding flipped), so a model authored facing +Z faces +Z here. Plain data: no
/// GPU object, usable headless.
class Model {
 public:
  /// Reads `path`. Null with `*problem` naming the file and what was wrong when the file is
  /// missing, not glTF, or has a triangle mesh without positions or normals.
  static std::shared_ptr<const Model> Load(const std::string& path, std::string* problem);
  /// Bounds at rest of the model in `path` from the accessors' min and max alone (no
  /// vertex is read): what the headless game needs. False with `*problem` as for Load.
  static bool ReadBounds(const std::string& path, Bounds& out, std::string* problem);

  const std::vector<ModelNode>& nodes() const { return nodes_; }
  /// Index of the first node named `name`, or -1.
  int FindNode(const std::string& name) const;
  /// Model-space pose of node `index` at rest (its ancestors' poses applied).
  Mat4 RestPose(int index) const;
  /// Axis-aligned bounds of every triangle at rest, in model space.
  const Bounds& bounds() const { return bounds_; }
  int triangleCount() const { return triangles_; }

 private:
  std::vector<ModelNode> nodes_;
  Bounds bounds_;
  int triangles_ = 0;
};

/// Finds models by name in one folder (`<folder>/<name>.glb`) and keeps each one read; a
/// name whose file is missing or bad logs once and stays null. Not thread-safe.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::string folder) : folder_(std::move(folder)) {}
  /// The shipped models' folder, or the one the FY_MODELS_DIR environment variable names
  /// (an artist's drop-in set).
  static std::string DefaultFolder();
  /// Path of the file of model `name` in `folder`.
  static std::string PathOf(const std::string& folder, const std::string& name) { return folder + "/" + name + ".glb"; }
  /// The model called `name`, read on first use; null when there is none.
  std::shared_ptr<const Model> Get(const std::string& name);
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::vector<std::pair<std::string, std::shared_ptr<const Model>>> models_;
};

}  // namespace fy
