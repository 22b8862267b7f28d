/*
 * Turns glTF files into nodes with left-handed triangles and bounds. Load parses the file, inverts
 * the child lists into parent indices, mirrors poses and vertices, then walks the finished nodes
 * again to count triangles and build the boxes. ReadBounds shares the parsing, parent and pose
 * helpers but takes the accessors' min and max in place of vertices. ModelLibrary sits on top and
 * remembers what Load returned for each name, failures included.
 */
#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>

#include "platform/log/Log.h"

namespace fy {

namespace {

// glTF is right-handed with +X to the left of a model facing +Z; we are left-handed.
// Conjugating every pose with this mirror and negating vertex x keeps the model's front.
const Mat4 kMirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));

// Grows around the points given to Add. It starts inside out, so the first point becomes both
// corners without a special case.
struct Box {
  Vec3 lo{std::numeric_limits<float>::max()};
  Vec3 hi{-std::numeric_limits<float>::max()};
  void Add(const Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool empty() const { return lo.x > hi.x; }
  // Bounds hold a centre and half sizes: lo.x = -1 and hi.x = 3 give centre 1 and extent 2. With
  // no points the inverted limits must not leak out, so a default Bounds is returned.
  Bounds ToBounds() const { return empty() ? Bounds{} : Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

bool ReadFile(const std::string& path, tinygltf::Model& gltf, std::string* problem) {
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // The extension alone picks the loader, and the match is case-sensitive: a name not ending in
  // exactly ".glb" is parsed as JSON text.
  const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  const bool ok =
      binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, path) : loader.LoadASCIIFromFile(&gltf, &err, &warn, path);
  if (!ok && problem) *problem = "model '" + path + "' cannot be read: " + (err.empty() ? "not glTF" : err);
  return ok;
}

// Pose of a node relative to its parent, already in left-handed space. A full matrix takes
// precedence over separate parts; absent parts count as identity.
Mat4 LocalPose(const tinygltf::Node& n) {
  Mat4 m(1.0f);
  if (n.matrix.size() == 16) {
    // glTF and glm both store matrices by column, so the 16 values copy straight across.
    for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
  } else {
    // The order makes translation * rotation * scale, so a vertex is scaled first and moved last,
    // as glTF defines it.
    if (n.translation.size() == 3)
      m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                 static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first.
    if (n.rotation.size() == 4)
      m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
      m = glm::scale(
          m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])));
  }
  // The mirror is its own inverse, so in a chain of poses the inner mirrors cancel and parent *
  // child stays correct. A translation of (2, 0, 0) becomes (-2, 0, 0).
  return kMirror * m * kMirror;
}

// Reads element `i` of a float or normalized-integer accessor into up to 4 floats.
class AccessorReader {
 public:
  AccessorReader(const tinygltf::Model& g, const tinygltf::Accessor& a) : accessor_(a) {
    const tinygltf::BufferView& view = g.bufferViews.at(static_cast<size_t>(a.bufferView));
    const tinygltf::Buffer& buffer = g.buffers.at(static_cast<size_t>(view.buffer));
    components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // A byteStride of 0 means the elements are tightly packed, so the stride is the size of one
    // element.
    stride_ = view.byteStride ? view.byteStride : static_cast<size_t>(components_ * size);
    const size_t begin = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
    // stride 24 need 24 * 2 + 12 = 60. The count of 0 is handled apart because count - 1 would
    // wrap around.
    const size_t need = a.count == 0 ? 0 : stride_ * (a.count - 1) + static_cast<size_t>(components_ * size);
    valid_ = components_ > 0 && size > 0 && begin + need <= buffer.data.size() && need <= view.byteLength;
    if (valid_) data_ = buffer.data.data() + begin;
  }
  // Must be checked before Float or Index: data_ stays null when the range check failed, and
  // neither method tests it or the element number.
  bool valid() const { return valid_; }
  size_t count() const { return accessor_.count; }
  int components() const { return components_; }

  Vec4 Float(size_t i) const {
    // Components the accessor lacks keep these defaults, so an RGB colour gets alpha 1.
    Vec4 out(0, 0, 0, 1);
    const unsigned char* p = data_ + i * stride_;
    for (int c = 0; c < components_ && c < 4; ++c) out[c] = Component(p, c);
    return out;
  }
  // Reads an index as a whole number, without the scaling that Float applies to integer types.
  uint32_t Index(size_t i) const {
    const unsigned char* p = data_ + i * stride_;
    switch (accessor_.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        // Copied byte by byte because the buffer gives no promise of alignment for wider types.
        std::memcpy(&v, p, 2);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
    }
  }

 private:
  // Unsigned integers are scaled to 0..1, so a byte of 255 gives 1.0 and 51 gives 0.2.
  float Component(const unsigned char* p, int c) const {
    switch (accessor_.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(p[c]) / 255.0f;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + c * 2, 2);
        return static_cast<float>(v) / 65535.0f;
      }
      default: {
        float v;
        std::memcpy(&v, p + c * 4, 4);
        return v;
      }
    }
  }

  // Held by reference: the parsed glTF model must outlive the reader, as must the buffer behind
  // data_.
  const tinygltf::Accessor& accessor_;
  const unsigned char* data_ = nullptr;
  size_t stride_ = 0;
  int components_ = 0;
  bool valid_ = false;
};

// Null covers both an absent attribute and an accessor index out of range, so callers need a
// single test.
const tinygltf::Accessor* Attribute(const tinygltf::Model& g, const tinygltf::Primitive& p, const char* name) {
  const auto it = p.attributes.find(name);
  if (it == p.attributes.end() || it->second < 0 || static_cast<size_t>(it->second) >= g.accessors.size())
    return nullptr;
  return &g.accessors[static_cast<size_t>(it->second)];
}

Vec4 BaseColour(const tinygltf::Model& g, const tinygltf::Primitive& p) {
  // White is the neutral factor: multiplied in AddPrimitive, it leaves the vertex colour
  // unchanged.
  if (p.material < 0 || static_cast<size_t>(p.material) >= g.materials.size()) return Vec4(1);
  const std::vector<double>& f = g.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
  if (f.size() != 4) return Vec4(1);
  return Vec4(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3]));
}

// Appends one triangle primitive to `part`, mirrored into our space. Empty on success.
std::string AddPrimitive(const tinygltf::Model& g, const tinygltf::Primitive& p, ModelPart& part) {
  const tinygltf::Accessor* pos = Attribute(g, p, "POSITION");
  const tinygltf::Accessor* nrm = Attribute(g, p, "NORMAL");
  if (!pos) return "a triangle mesh has no POSITION";
  if (!nrm) return "a triangle mesh has no NORMAL (export with normals)";
  const AccessorReader positions(g, *pos), normals(g, *nrm);
  // Normals are read with the position's index, so the counts must match as well as the ranges.
  if (!positions.valid() || !normals.valid() || normals.count() != positions.count())
    return "a mesh's POSITION or NORMAL data lies outside its buffer";
  const tinygltf::Accessor* col = Attribute(g, p, "COLOR_0");
  std::optional<AccessorReader> colours;
  if (col) {
    colours.emplace(g, *col);
    if (!colours->valid() || colours->count() != positions.count()) return "a mesh's COLOR_0 lies outside its buffer";
  }
  const Vec4 base = BaseColour(g, p);
  // Primitives of one mesh share the part's vertex list, while their indices each start at 0. If
  // 24 vertices are already there, index 2 is stored as 26.
  const auto first = static_cast<uint32_t>(part.vertices.size());
  for (size_t i = 0; i < positions.count(); ++i) {
    Vec3 at(positions.Float(i)), n(normals.Float(i));
    at.x = -at.x;
    // A normal turns with the surface under the mirror, so its x is negated like the position's.
    n.x = -n.x;
    const Vec4 c = colours ? colours->Float(i) : Vec4(1);
    part.vertices.push_back({at, n, base * c});
  }
  std::vector<uint32_t> tri;
  if (p.indices >= 0) {
    if (static_cast<size_t>(p.indices) >= g.accessors.size()) return "a mesh's indices accessor does not exist";
    const AccessorReader idx(g, g.accessors[static_cast<size_t>(p.indices)]);
    if (!idx.valid()) return "a mesh's indices lie outside their buffer";
    for (size_t i = 0; i < idx.count(); ++i) tri.push_back(idx.Index(i));
  } else {
    // Without an index accessor the vertices form triangles in file order, three at a time.
    for (size_t i = 0; i < positions.count(); ++i) tri.push_back(static_cast<uint32_t>(i));
  }
  // The loop below reads three entries per step and relies on this. On failure the part may
  // already hold new vertices; Load then drops the whole model.
  if (tri.size() % 3 != 0) return "a triangle mesh's index count is not a multiple of 3";
  for (size_t i = 0; i < tri.size(); i += 3) {
    if (tri[i] >= positions.count() || tri[i + 1] >= positions.count() || tri[i + 2] >= positions.count())
      return "a mesh's index points past its vertices";
    // The mirror turns the winding over: swap two corners to keep fronts outward.
    for (uint32_t k : {tri[i], tri[i + 2], tri[i + 1]}) part.indices.push_back(first + k);
  }
  return "";
}

// glTF lists children, but the pose walks go upwards, so the lists are inverted here. Nodes nobody
// lists keep -1 as roots, child numbers out of range are ignored, and if two nodes list the same
// child the later one wins.
std::vector<int> Parents(const tinygltf::Model& g) {
  std::vector<int> parent(g.nodes.size(), -1);
  for (size_t n = 0; n < g.nodes.size(); ++n)
    for (int c : g.nodes[n].children)
      if (c >= 0 && static_cast<size_t>(c) < parent.size()) parent[static_cast<size_t>(c)] = static_cast<int>(n);
  return parent;
}

// The same walk as Model::RestPose, on plain arrays because ReadBounds builds no Model. Each
// ancestor multiplies from the left, giving root * ... * parent * local.
Mat4 RestOf(const std::vector<Mat4>& local, const std::vector<int>& parent, int index) {
  Mat4 m = local[static_cast<size_t>(index)];
  // A cycle in a bad file would loop for ever: no chain is longer than the node count.
  size_t guard = 0;
  for (int p = parent[static_cast<size_t>(index)]; p >= 0 && guard < local.size();
       p = parent[static_cast<size_t>(p)], ++guard)
    m = local[static_cast<size_t>(p)] * m;
  return m;
}

}  // namespace

std::shared_ptr<const Model> Model::Load(const std::string& path, std::string* problem) {
  tinygltf::Model g;
  if (!ReadFile(path, g, problem)) return nullptr;
  auto model = std::make_shared<Model>();
  const std::vector<int> parent = Parents(g);
  model->nodes_.resize(g.nodes.size());
  for (size_t n = 0; n < g.nodes.size(); ++n) {
    ModelNode& node = model->nodes_[n];
    node.name = g.nodes[n].name;
    node.parent = parent[n];
    node.local = LocalPose(g.nodes[n]);
    const int mesh = g.nodes[n].mesh;
    if (mesh < 0) continue;
    if (static_cast<size_t>(mesh) >= g.meshes.size()) {
      if (problem) *problem = "model '" + path + "': node '" + node.name + "' names a mesh that does not exist";
      return nullptr;
    }
    // Nodes that name the same mesh each get their own copy of its triangles.
    for (const tinygltf::Primitive& p : g.meshes[static_cast<size_t>(mesh)].primitives) {
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines draw nothing here
      if (std::string bad = AddPrimitive(g, p, node.part); !bad.empty()) {
        if (problem) *problem = "model '" + path + "': node '" + node.name + "': " + bad;
        return nullptr;
      }
    }
  }
  // A separate pass, since a parent may come after its child in the file and RestPose needs every
  // ancestor's local pose filled in.
  Box box;
  for (size_t n = 0; n < model->nodes_.size(); ++n) {
    ModelPart& part = model->nodes_[n].part;
    model->triangles_ += static_cast<int>(part.indices.size() / 3);
    const Mat4 rest = model->RestPose(static_cast<int>(n));
    // Two boxes grow together: this one in the node's own space, and the outer one in model space
    // through the rest pose.
    Box own;
    for (const ModelVertex& v : part.vertices) {
      own.Add(v.position);
      box.Add(Vec3(rest * Vec4(v.position, 1)));
    }
    part.bounds = own.ToBounds();
  }
  model->bounds_ = box.ToBounds();
  return model;
}

bool Model::ReadBounds(const std::string& path, Bounds& out, std::string* problem) {
  tinygltf::Model g;
  if (!ReadFile(path, g, problem)) return false;
  const std::vector<int> parent = Parents(g);
  std::vector<Mat4> local;
  for (const tinygltf::Node& n : g.nodes) local.push_back(LocalPose(n));
  Box box;
  for (size_t n = 0; n < g.nodes.size(); ++n) {
    const int mesh = g.nodes[n].mesh;
    // A node naming a mesh that does not exist is skipped here, whereas Load rejects the file.
    if (mesh < 0 || static_cast<size_t>(mesh) >= g.meshes.size()) continue;
    const Mat4 rest = RestOf(local, parent, static_cast<int>(n));
    for (const tinygltf::Primitive& p : g.meshes[static_cast<size_t>(mesh)].primitives) {
      const tinygltf::Accessor* pos = Attribute(g, p, "POSITION");
      if (!pos || pos->minValues.size() != 3 || pos->maxValues.size() != 3) {
        if (problem) *problem = "model '" + path + "': a mesh's POSITION has no min and max";
        return false;
      }
      // Accessor bounds are in glTF space: mirror the corners as the vertices would be.
      for (int c = 0; c < 8; ++c) {
        // The bits of c choose min or max per axis: c = 5 takes max x, min y and max z. All eight
        // corners are needed because a rotation can make any of them outermost; the result may
        // then be larger than the box Load finds from the vertices.
        Vec3 corner(static_cast<float>((c & 1) ? pos->maxValues[0] : pos->minValues[0]),
                    static_cast<float>((c & 2) ? pos->maxValues[1] : pos->minValues[1]),
                    static_cast<float>((c & 4) ? pos->maxValues[2] : pos->minValues[2]));
        corner.x = -corner.x;
        box.Add(Vec3(rest * Vec4(corner, 1)));
      }
    }
  }
  // Written only on success, so a failed call leaves the caller's value as it was.
  out = box.ToBounds();
  return true;
}

int Model::FindNode(const std::string& name) const {
  for (size_t n = 0; n < nodes_.size(); ++n)
    if (nodes_[n].name == name) return static_cast<int>(n);
  return -1;
}

// The index is not checked, so a -1 from FindNode must be caught by the caller. The guard ends the
// walk if the parents form a cycle.
Mat4 Model::RestPose(int index) const {
  Mat4 m = nodes_[static_cast<size_t>(index)].local;
  size_t guard = 0;
  for (int p = nodes_[static_cast<size_t>(index)].parent; p >= 0 && guard < nodes_.size();
       p = nodes_[static_cast<size_t>(p)].parent, ++guard)
    m = nodes_[static_cast<size_t>(p)].local * m;
  return m;
}

std::string ModelLibrary::DefaultFolder() {
  const char* env = std::getenv("FY_MODELS_DIR");
  // An empty variable counts as unset. The quoted name is the environment variable; the bare one
  // is a macro fixed at build time.
  return env && env[0] ? std::string(env) : std::string(FY_MODELS_DIR);
}

std::shared_ptr<const Model> ModelLibrary::Get(const std::string& name) {
  for (const auto& [n, m] : models_)
    if (n == name) return m;
  std::string problem;
  std::shared_ptr<const Model> model = Model::Load(PathOf(folder_, name), &problem);
  if (!model) Log::Error("ModelLibrary: " + problem + "; the object draws as its plain shape");
  // A null result is stored too, so a file added later is not picked up by this library.
  models_.emplace_back(name, model);
  return model;
}

}  // namespace fy
