#include "view/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "view/CameraProjection.h"
#include "view/PrimitiveMeshes.h"

namespace fy::view {

namespace {

// Lighting is worked out per vertex: models are flat-shaded (a face's corners share its
// normal) and the sun is directional, so a face's light is the same at every pixel of it.
// What varies across a face (the shadow test and the fog) is left to the fragment shader,
// which keeps the per-pixel work to one filtered shadow tap on a software rasterizer. The
// face seen from the camera is always the lit one, so open shapes (planes, quads) and
// mirrored scales light the same from either side. The light-space position and the depth
// along the view are affine in the world position, so interpolating them is exact; fog
// goes by that depth.
constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uUnlit;
uniform mat4 uLightViewProjection;
out vec4 vAmbient;  // with the alpha
out float vDepth;
#ifdef SHADOWS
out vec3 vSun;
out vec3 vLight;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 fromEye = world.xyz - uCameraPosition;
  if (dot(n, fromEye) > 0.0) n = -n;
  vDepth = dot(fromEye, uCameraForward);
  vec4 base = uColor * aColor;
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 sun = base.rgb * uSunColor * (max(dot(n, uToLight), 0.0) * (1.0 - uUnlit));
  vAmbient = vec4(mix(base.rgb * ambient, base.rgb, uUnlit), base.a);
#ifdef SHADOWS
  vSun = sun;
  // Pushed a little along the normal, so a lit face does not shadow itself.
  vec4 ls = uLightViewProjection * vec4(world.xyz + n * 0.06, 1.0);
  vLight = ls.xyz / ls.w * 0.5 + 0.5;
#else
  vAmbient.rgb += sun;
#endif
  gl_Position = uViewProjection * world;
}
)";

// The sun: one tap of the shadow map's hardware filter (2 x 2 texels compared and blended),
// so shadow edges come out smooth rather than stepped. Outside the map all is in the sun.
constexpr const char* kLitFragment = R"(in vec4 vAmbient;
in float vDepth;
#ifdef SHADOWS
in vec3 vSun;
in vec3 vLight;
uniform sampler2DShadow uShadowMap;
#endif
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
  vec3 c = vAmbient.rgb;
#ifdef SHADOWS
  bool inMap = all(lessThan(vLight, vec3(1.0))) && all(greaterThan(vLight.xy, vec2(0.0)));
  // Faces turned from the sun get none of it: no tap. A GPU skips the branch where a whole
  // group of pixels is turned away; llvmpipe (Mesa 22) runs the tap under a mask for every
  // pixel whatever the branch says (a plain ground costs the same with the tap never taken).
  if (!inMap) c += vSun;
  else if (vSun.r + vSun.g + vSun.b > 0.0) c += vSun * texture(uShadowMap, vec3(vLight.xy, vLight.z - 0.0008));
#endif
  // Eased in and all the way to the horizon colour at the far end: the far ground then meets
  // the sky (which starts from that colour) without a step, wherever the ground ends.
  float fog = smoothstep(uFogRange.x, uFogRange.y, vDepth);
  outColor = vec4(mix(c, uFogColor, fog), vAmbient.a);
}
)";

// A lit shader with the shadow test compiled in: a separate program rather than a uniform
// switch, so that without shadows no pixel pays for the values only the test needs (the
// light-space position and the sun's share).
std::string WithShadows(const char* source) { return std::string("#define SHADOWS\n") + source; }

constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(void main() {}
)";

constexpr const char* kIdFragment = R"(uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

// A screen-filling triangle behind everything: zenith blue down to a pale horizon, placed
// by the view direction of each pixel so that it turns with the camera.
constexpr const char* kSkyVertex = R"(uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 outColor;
void main() {
  float up = normalize(vDirection).y;
  outColor = vec4(mix(uHorizon, uZenith, clamp(up * 2.5, 0.0, 1.0)), 1.0);
}
)";

constexpr const char* kBillboardVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kBillboardFragment = R"(in vec4 vColor;
in vec2 vCorner;
out vec4 outColor;
void main() {
  float r = length(vCorner * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.003) discard;
  outColor = vec4(vColor.rgb, a);
}
)";

constexpr int kMaxParticlesDrawn = 2000;  // per effect
constexpr float kOpaqueAlpha = 0.999f;

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// False for a degenerate (zero-scale) model, which draws nothing. `mirrored` is set when the
// model turns space inside out (an odd number of negative scales), which turns the winding
// of every face too.
bool NormalMatrixOf(const Mat4& model, glm::mat3& out, bool* mirrored = nullptr) {
  const glm::mat3 m(model);
  const float det = glm::determinant(m);
  if (std::abs(det) < 1e-12f) return false;
  out = glm::transpose(glm::inverse(m));
  if (mirrored) *mirrored = det < 0;
  return true;
}

uint32_t Hash(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return static_cast<uint32_t>(x);
}

float Unit(uint32_t h) { return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000); }

// The effect holds only its clock and counts; positions are made up here from a hash of
// each particle's emission index, so they stay put from frame to frame and move with age.
void AddParticles(const ParticleEffect& fx, BillboardBatch& batch, const Vec3& right, const Vec3& up) {
  const int n = std::min(fx.particleCount(), kMaxParticlesDrawn);
  if (n <= 0) return;
  const double life = std::max(fx.startLifetime, 1e-3f);
  const double rate = std::max(fx.emissionRate, 1e-3f);
  const double t = fx.time();
  const auto newest = static_cast<int64_t>(std::floor(t * rate));
  const Transform& tr = fx.transform();
  const Vec3 origin = tr.position();
  const Vec3 axis = tr.up();
  const Vec3 side = std::abs(axis.x) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(1, 0, 0)))
                                            : glm::normalize(glm::cross(axis, Vec3(0, 0, 1)));
  const Vec3 side2 = glm::cross(axis, side);
  const auto salt = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&fx));
  for (int k = 0; k < n; ++k) {
    const int64_t index = newest - k;
    double age = std::fmod(t - static_cast<double>(index) / rate, life);
    if (age < 0) age += life;
    const uint32_t h1 = Hash(static_cast<uint64_t>(index) * 3 + salt);
    const uint32_t h2 = Hash(static_cast<uint64_t>(index) * 3 + 1 + salt);
    const float angle = Unit(h1) * 2 * math::kPi;
    const float spread = 0.55f * std::sqrt(Unit(h2));
    const Vec3 dir = glm::normalize(axis + (side * std::cos(angle) + side2 * std::sin(angle)) * spread);
    const float speed = fx.startSpeed * (0.6f + 0.4f * Unit(h1 >> 8));
    const auto a = static_cast<float>(age);
    const float fade = 1.0f - a / static_cast<float>(life);
    Vec4 color = ToVec4(fx.startColor);
    color.w *= fade;
    const float size = fx.startSize * (0.7f + 0.5f * Unit(h2 >> 8));
    batch.Add(origin + dir * (speed * a), right, up, size, color);
  }
}

// The sun: where it shines from, and the sky's colours.
const Vec3 kToLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.6f));
const Vec3 kSunColor(0.78f, 0.74f, 0.66f);
const Vec3 kZenith(0.32f, 0.55f, 0.85f);
const Vec3 kGroundAmbient(0.30f, 0.29f, 0.26f);
constexpr float kShadowReach = 160;  // the farthest ground point (from the camera) that gets shadows
constexpr float kShadowHeight = 14;  // shadows fall on what stands up to this high, in the view

// Fits a model's bounds into a renderer's: the renderer's box is what content sized (and
// what colliders and visibility use), so what is drawn covers it exactly.
Mat4 FitInto(const Bounds& box, const Bounds& model) {
  Vec3 scale;
  for (int i = 0; i < 3; ++i) {
    const float want = box.extents[i], have = model.extents[i];
    scale[i] = have > 1e-6f ? (want > 1e-6f ? want / have : 1e-3f) : 1.0f;
  }
  return glm::scale(glm::translate(Mat4(1), box.center), scale) * glm::translate(Mat4(1), -model.center);
}

// Flat things on the ground (land, roads, pads, water) only receive shadows: whatever
// they would throw falls on themselves or on the ground right under them.
bool LiesOnGround(const Bounds& world) { return world.extents.y < 0.05f && world.max().y < 0.5f; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// True when a box's footprint comes within `radius` of `centre` on the ground.
bool NearGround(const Bounds& b, const Vec3& centre, float radius) {
  const float dx = std::max(std::abs(b.center.x - centre.x) - b.extents.x, 0.0f);
  const float dz = std::max(std::abs(b.center.z - centre.z) - b.extents.z, 0.0f);
  return dx * dx + dz * dz <= radius * radius;
}

// What must get shadows this frame: where the view's corner rays meet the ground and
// where they pass kShadowHeight over it (or reach kShadowReach), and round them on the
// ground a centre and a radius within which a caster can throw a shadow into the view.
void ShadowRegion(const CameraMatrices& m, Vec3& centre, float& radius, std::vector<Vec3>& seen) {
  const Mat4 inv = glm::inverse(m.viewProjection);
  seen.clear();
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
    const Vec4 n = inv * Vec4(corner, -1, 1), f = inv * Vec4(corner, 1, 1);
    const Vec3 a = Vec3(n) / n.w, dir = glm::normalize(Vec3(f) / f.w - a);
    float ground = kShadowReach, high = 0;
    if (dir.y < -1e-4f) {
      ground = std::min(ground, -a.y / dir.y);
      high = std::clamp((kShadowHeight - a.y) / dir.y, 0.0f, ground);
    }
    const Vec3 p = a + dir * ground;
    seen.push_back(p);
    seen.push_back(a + dir * high);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  centre = Vec3((lo.x + hi.x) * 0.5f, 0, (lo.z + hi.z) * 0.5f);
  radius = glm::length(Vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + 4;
}

// The screen rectangle (x, y, width, height in pixels) round every pixel whose view ray
// rises; false when none does. The sky shows only there: a falling ray's sky is the
// horizon colour the screen was cleared to. A ray's rise is linear across the screen, so
// the rising part is the screen cut by one straight line.
bool RisingRays(const Mat4& inverseViewProjection, Vec2 pixels, int rect[4]) {
  const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
  float rise[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 n = inverseViewProjection * Vec4(corners[i], -1, 1), f = inverseViewProjection * Vec4(corners[i], 1, 1);
    rise[i] = f.y / f.w - n.y / n.w;
  }
  Vec2 lo(2), hi(-2);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (rise[i] > 0) {
      lo = glm::min(lo, corners[i]);
      hi = glm::max(hi, corners[i]);
    }
    if ((rise[i] > 0) != (rise[j] > 0)) {  // the edge crosses the horizon
      const Vec2 p = corners[i] + (corners[j] - corners[i]) * (rise[i] / (rise[i] - rise[j]));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (lo.x > hi.x) return false;
  // A pixel's margin round the line, against rounding.
  const Vec2 a = glm::floor((lo * 0.5f + 0.5f) * pixels) - 1.0f, b = glm::ceil((hi * 0.5f + 0.5f) * pixels) + 1.0f;
  const Vec2 from = glm::clamp(a, Vec2(0), pixels), to = glm::clamp(b, Vec2(0), pixels);
  rect[0] = static_cast<int>(from.x);
  rect[1] = static_cast<int>(from.y);
  rect[2] = static_cast<int>(to.x - from.x);
  rect[3] = static_cast<int>(to.y - from.y);
  return rect[2] > 0 && rect[3] > 0;
}

/// Makes and binds a framebuffer with an RGBA8 colour and a 24-bit depth renderbuffer of
/// w x h pixels; the caller owns (and deletes) all three names.
void MakeColourDepthTarget(GLsizei w, GLsizei h, GLuint& fbo, GLuint& colour, GLuint& depth) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

}  // namespace

struct SceneRenderer::Item {
  Mat4 model;
  glm::mat3 normalMatrix;
  Vec4 color;
  const GlMesh* mesh;
  const Renderer* owner;
  float depth;  // along the camera's view axis
  int order;    // sprites' sortingOrder
  float top;    // the highest point, in the world
  bool unlit;
  bool ground;    // lies flat on the ground: throws no shadow, drawn after what stands on it
  bool mirrored;  // the model turns the faces' winding round
  Bounds placed;  // world box round what is drawn
};

SceneRenderer::SceneRenderer(const SceneLook& look, std::string modelFolder)
    : look_(look),
      lit_("lit", kLitVertex, kLitFragment),
      litShadowed_("lit with shadows", WithShadows(kLitVertex).c_str(), WithShadows(kLitFragment).c_str()),
      billboard_("billboard", kBillboardVertex, kBillboardFragment),
      depth_("depth", kDepthVertex, kDepthFragment),
      sky_("sky", kSkyVertex, kSkyFragment),
      ids_("ids", kDepthVertex, kIdFragment),
      library_(modelFolder.empty() ? ModelLibrary::DefaultFolder() : std::move(modelFolder)) {
  for (int s = 0; s < static_cast<int>(shapes_.size()); ++s)
    shapes_[static_cast<size_t>(s)] = std::make_unique<GlMesh>(BuildPrimitive(static_cast<PrimitiveShape>(s)));
  if (look_.shadowMapSize > 0) shadow_ = std::make_unique<ShadowMap>(look_.shadowMapSize);
  glGenVertexArrays(1, &skyVao_);
}

SceneRenderer::~SceneRenderer() {
  DropTarget();
  glDeleteVertexArrays(1, &skyVao_);
}

void SceneRenderer::SetShadows(bool on, int mapSize) {
  if (on && mapSize > 0 && mapSize != look_.shadowMapSize) {
    look_.shadowMapSize = mapSize;
    shadow_.reset();
  }
  if (on == (shadow_ != nullptr)) return;
  stillValid_ = false;
  if (!on) {
    shadow_.reset();
    return;
  }
  if (look_.shadowMapSize <= 0) look_.shadowMapSize = 2048;
  shadow_ = std::make_unique<ShadowMap>(look_.shadowMapSize);
}

const SceneRenderer::GpuModel* SceneRenderer::ModelNamed(const std::string& name) {
  const auto found = models_.find(name);
  if (found != models_.end()) return found->second.get();
  std::unique_ptr<GpuModel> gpu;
  if (std::shared_ptr<const Model> model = library_.Get(name)) {
    gpu = std::make_unique<GpuModel>();
    gpu->model = model;
    for (size_t n = 0; n < model->nodes().size(); ++n) {
      const ModelNode& node = model->nodes()[n];
      if (node.part.indices.empty()) continue;
      GpuPart part;
      part.mesh = std::make_unique<GlMesh>(node.part);
      part.node = static_cast<int>(n);
      part.tint = StartsWith(node.name, "Paint") ? 1 : StartsWith(node.name, "Trim") ? 2 : 0;
      part.wheel = StartsWith(node.name, "Wheel");
      part.scroll = StartsWith(node.name, "Scroll");
      for (const ModelVertex& v : node.part.vertices)
        part.wheelRadius = std::max(part.wheelRadius, glm::length(Vec2(v.position.y, v.position.z)));
      gpu->parts.push_back(std::move(part));
    }
  }
  const GpuModel* out = gpu.get();
  models_.emplace(name, std::move(gpu));
  return out;
}

void SceneRenderer::Collect(World& world, const Camera& cam, std::vector<Item>& opaque, std::vector<Item>& blended,
                            bool advance) {
  const Vec3 eye = cam.transform().position(), camForward = cam.transform().forward();
  const auto depthOf = [&](const Vec3& p) { return glm::dot(p - eye, camForward); };
  for (MeshRenderer* r : world.EnabledOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Bounds b = r->bounds();
    // Shadow casters just outside the view still throw shadows into it: keep what lies
    // within reach of the view, the main pass culls by the frustum again.
    const bool inView = cam.BoxInView(b.center, b.extents);
    // Off screen, only what stands in the shadow map's ground circle can throw a shadow in.
    if (!inView && !(shadow_ && advance && NearGround(b, shadowCentre_, shadowRadius_))) continue;
    Item item{};
    item.owner = r;
    item.depth = depthOf(b.center);
    const Mat4 world2 = r->transform().localToWorldMatrix();
    const std::vector<std::shared_ptr<Material>>& mats = r->sharedMaterials();
    const Vec4 first = !mats.empty() && mats[0] ? ToVec4(mats[0]->color) : Vec4(1);
    const GpuModel* gpu = r->mesh.empty() ? nullptr : ModelNamed(r->mesh);
    // A shadow-only item carries a negative order: the main pass skips it.
    item.order = inView ? 0 : -1;
    if (!gpu) {
      item.model = world2;
      if (r->shape == PrimitiveShape::Mesh) {
        const Bounds local = r->localBounds();
        item.model = glm::scale(glm::translate(item.model, local.center), local.extents * 2.0f);
      }
      if (!NormalMatrixOf(item.model, item.normalMatrix, &item.mirrored)) continue;
      item.color = first;
      item.mesh = &ShapeMesh(static_cast<int>(r->shape));
      const Bounds placed = Bounds{Vec3(0), Vec3(0.5f)}.Transformed(item.model);
      item.ground = LiesOnGround(placed);
      item.top = placed.max().y;
      item.placed = MeshRenderer::ShapeBounds(r->shape).Transformed(item.model);
      (item.color.w < kOpaqueAlpha ? blended : opaque).push_back(item);
      continue;
    }
    const Mat4 fitted = world2 * FitInto(r->localBounds(), gpu->model->bounds());
    float spin = 0;
    bool rolling = false;
    for (const GpuPart& part : gpu->parts) rolling |= part.wheel;
    if (rolling) {
      // Wheels turn by the distance the object moved forward since the last frame.
      Spin& s = spins_[r];
      const Vec3 here = r->transform().position();
      if (advance && s.seen) {
        const float moved = glm::dot(here - s.last, r->transform().forward());
        const float radius = std::max(1e-3f, glm::length(Vec3(fitted[1])) * 0.45f);
        s.angle = std::fmod(s.angle + moved / radius, 2 * math::kPi);
      }
      if (advance) {
        s.last = here;
        s.seen = true;
      }
      spin = s.angle;
    }
    for (const GpuPart& part : gpu->parts) {
      Mat4 pose = gpu->model->RestPose(part.node);
      if (part.wheel) pose = glm::rotate(pose, spin, Vec3(1, 0, 0));
      if (part.scroll) pose = glm::translate(Mat4(1), Vec3(0, 0, scroll_)) * pose;
      item.model = fitted * pose;
      if (!NormalMatrixOf(item.model, item.normalMatrix, &item.mirrored)) continue;
      const Vec4 own(1, 1, 1, first.w);
      item.color = part.tint == 1 ? first : part.tint == 2 && mats.size() > 1 ? ToVec4(mats[1]->color) : own;
      item.mesh = part.mesh.get();
      const Bounds placed = gpu->model->nodes()[static_cast<size_t>(part.node)].part.bounds.Transformed(item.model);
      item.ground = LiesOnGround(placed);
      item.top = placed.max().y;
      item.placed = placed;
      (item.color.w < kOpaqueAlpha ? blended : opaque).push_back(item);
    }
  }
  blended.erase(std::remove_if(blended.begin(), blended.end(), [](const Item& it) { return it.order < 0; }),
                blended.end());
  for (SpriteRenderer* s : world.EnabledOfType<SpriteRenderer>()) {
    if (!s->isActiveAndEnabled()) continue;
    const Bounds b = s->bounds();
    if (!cam.BoxInView(b.center, b.extents)) continue;
    Item item{};
    item.model = glm::scale(s->transform().localToWorldMatrix(), Vec3(s->size.x, s->size.y, 1));
    if (!NormalMatrixOf(item.model, item.normalMatrix)) continue;
    const std::shared_ptr<Material> mat = s->sharedMaterial();
    item.color = ToVec4(s->color) * (mat ? ToVec4(mat->color) : Vec4(1));
    item.mesh = &ShapeMesh(static_cast<int>(PrimitiveShape::Quad));
    item.owner = s;
    item.depth = depthOf(b.center);
    item.order = s->sortingOrder;
    item.unlit = true;
    blended.push_back(item);
  }
}

// The shadow casters of one renderer: Collect leaves each renderer's items side by side.
struct SceneRenderer::CasterGroup {
  const Renderer* owner;
  size_t begin, end;  // in the opaque items
  int tiles[4];       // x0, y0, x1, y1 of the map's tiles its box covers, ends excluded
};

namespace {

constexpr int kSettleFrames = 60;  // a caster that stood this many frames joins the still map
constexpr int kMostStarts = 6;     // a restless caster waits at most 2^6 times as long
constexpr int kJoinEvery = 120;    // frames at least between redraws of the still map made only to let casters join

// A fingerprint of where a renderer's casters stand: their meshes and model matrices, bit
// for bit, so that any change at all, however small, reads as a move.
uint64_t PoseSignature(const void* mesh, const Mat4& model, bool mirrored, uint64_t h) {
  const auto mix = [&](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  };
  mix(&mesh, sizeof mesh);
  mix(&model, sizeof model);
  mix(&mirrored, sizeof mirrored);
  return h;
}

// The tiles of a map of `size` texels that a world box covers as the sun sees it, widened
// by two texels for the rasterizer's rounding; false when the box lies off the map (the
// light's frustum culls it).
bool TilesOf(const Bounds& b, const Mat4& light, int size, int tiles[4]) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner = b.center + b.extents * Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
    const Vec4 q = light * Vec4(corner, 1);
    lo = glm::min(lo, Vec2(q));
    hi = glm::max(hi, Vec2(q));
  }
  const float texels = static_cast<float>(size);
  lo = (lo * 0.5f + 0.5f) * texels - 2.0f;
  hi = (hi * 0.5f + 0.5f) * texels + 2.0f;
  if (hi.x < 0 || hi.y < 0 || lo.x > texels || lo.y > texels) return false;
  const float tile = texels / static_cast<float>(SceneRenderer::kShadowTiles);
  const auto at = [&](float v, int add) {
    return std::clamp(static_cast<int>(std::floor(v / tile)) + add, 0, SceneRenderer::kShadowTiles);
  };
  tiles[0] = at(lo.x, 0), tiles[1] = at(lo.y, 0), tiles[2] = at(hi.x, 1), tiles[3] = at(hi.y, 1);
  return true;
}

}  // namespace

bool SceneRenderer::Settled(const Caster& c) const {
  const auto kind = restlessKinds_.find(c.kind);
  return c.still >= kSettleFrames << std::max(c.starts, kind == restlessKinds_.end() ? 0 : kind->second);
}

void SceneRenderer::Restless(Caster& c) {
  c.starts = std::min(c.starts + 1, kMostStarts);
  int& kind = restlessKinds_[c.kind];
  kind = std::min(kind + 1, kMostStarts);
}

void SceneRenderer::DrawCasters(const std::vector<Item>& opaque, const CasterGroup& g) {
  for (size_t i = g.begin; i < g.end; ++i) {
    const Item& it = opaque[i];
    if (it.ground) continue;
    // A closed mesh's faces towards the sun are nearer to it than its back faces, so
    // skipping those leaves the same depths.
    CullFor(it);
    depth_.Set("uModel", it.model);
    it.mesh->Draw();
    Count(*it.mesh, true);
  }
}

std::vector<SceneRenderer::CasterGroup> SceneRenderer::GroupCasters(const std::vector<Item>& opaque,
                                                                    const Mat4& lightViewProjection) const {
  std::vector<CasterGroup> groups;
  for (size_t i = 0; i < opaque.size();) {
    CasterGroup g{opaque[i].owner, i, i, {kShadowTiles, kShadowTiles, 0, 0}};
    bool any = false;
    for (; g.end < opaque.size() && opaque[g.end].owner == g.owner; ++g.end) {
      int t[4];
      if (opaque[g.end].ground || !TilesOf(opaque[g.end].placed, lightViewProjection, shadow_->size(), t)) continue;
      any = true;
      g.tiles[0] = std::min(g.tiles[0], t[0]), g.tiles[1] = std::min(g.tiles[1], t[1]);
      g.tiles[2] = std::max(g.tiles[2], t[2]), g.tiles[3] = std::max(g.tiles[3], t[3]);
    }
    i = g.end;
    if (any) groups.push_back(g);
  }
  return groups;
}

bool SceneRenderer::TrackCasters(const std::vector<Item>& opaque, const std::vector<CasterGroup>& groups) {
  ++shadowFrame_;
  bool stale = false;
  for (const CasterGroup& g : groups) {
    uint64_t signature = 0xcbf29ce484222325ULL;
    for (size_t i = g.begin; i < g.end; ++i)
      if (!opaque[i].ground) signature = PoseSignature(opaque[i].mesh, opaque[i].model, opaque[i].mirrored, signature);
    Caster& c = casters_[g.owner];
    const bool stood = c.seen + 1 == shadowFrame_ && c.signature == signature;
    // What stops and starts again (a press, a robot's fingers, a waiting truck) waits
    // longer each time before it counts as still: each start of a still caster costs a
    // redraw of the still map.
    c.kind = opaque[g.begin].mesh;
    if (!stood && c.still > 0 && c.seen + 1 == shadowFrame_) Restless(c);
    c.still = stood ? c.still + 1 : 0;
    c.signature = signature;
    c.seen = shadowFrame_;
    stale |= c.inStill && c.still == 0;
  }
  for (auto it = casters_.begin(); it != casters_.end();) {
    if (it->second.seen == shadowFrame_) {
      ++it;
      continue;
    }
    // Blocks picked up from a pile, scrap melted: a kind whose still ones go waits longer too.
    if (it->second.inStill) Restless(it->second);
    stale |= it->second.inStill;
    it = casters_.erase(it);
  }
  return stale;
}

void SceneRenderer::RedrawStill(const std::vector<Item>& opaque, const std::vector<CasterGroup>& groups,
                                const Mat4& lightViewProjection) {
  // Every caster that stood long enough goes into the still map, drawn once until one of
  // them moves; the sampled map starts as its copy.
  shadow_->BeginStillPass();
  glEnable(GL_POLYGON_OFFSET_FILL);
  for (const CasterGroup& g : groups) {
    Caster& c = casters_[g.owner];
    c.inStill = Settled(c);
    if (c.inStill) DrawCasters(opaque, g);
  }
  shadow_->RestoreStill(0, 0, shadow_->size(), shadow_->size());
  stillValid_ = true;
  stillLight_ = lightViewProjection;
  sinceStill_ = 0;
  ++stats_.stillRedraws;
}

void SceneRenderer::RestoreTiles(const std::array<uint32_t, kShadowTiles>& now) {
  // The tiles the moving casters covered last frame or cover now go back to what the still
  // casters alone leave there, in runs along each row.
  const int size = shadow_->size(), tile = size / kShadowTiles;
  for (int y = 0; y < kShadowTiles; ++y) {
    const uint32_t row = now[static_cast<size_t>(y)] | drawnOver_[static_cast<size_t>(y)];
    for (int x = 0; x < kShadowTiles;) {
      if (!(row >> x & 1u)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < kShadowTiles && (row >> end & 1u)) ++end;
      shadow_->RestoreStill(x * tile, y * tile, end == kShadowTiles ? size : end * tile,
                            y + 1 == kShadowTiles ? size : (y + 1) * tile);
      x = end;
    }
  }
}

void SceneRenderer::DrawShadows(const std::vector<Item>& opaque, const Mat4& lightViewProjection) {
  const std::vector<CasterGroup> groups = GroupCasters(opaque, lightViewProjection);
  // Which casters stood still since the last frame; a still caster that moved or went
  // makes the still map stale.
  const bool stale = TrackCasters(opaque, groups) || !stillValid_ || lightViewProjection != stillLight_;

  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uViewProjection", lightViewProjection);

  // While the sun's view moves with the camera nothing can be kept: all of it, straight
  // into the sampled map, as before there was a still one.
  const bool lightMoved = lightViewProjection != lastLight_;
  lastLight_ = lightViewProjection;
  if (!look_.cachedShadows || lightMoved) {
    stillValid_ = false;
    shadow_->BeginPass();
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (const CasterGroup& g : groups) DrawCasters(opaque, g);
  } else {
    ++sinceStill_;
    bool join = false;
    if (!stale && sinceStill_ >= kJoinEvery)
      for (const CasterGroup& g : groups) join |= !casters_[g.owner].inStill && Settled(casters_[g.owner]);
    std::array<uint32_t, kShadowTiles> touched{};
    const auto mark = [&](const CasterGroup& g) {
      for (int y = g.tiles[1]; y < g.tiles[3]; ++y)
        for (int x = g.tiles[0]; x < g.tiles[2]; ++x) touched[static_cast<size_t>(y)] |= 1u << x;
    };
    if (stale || join) {
      RedrawStill(opaque, groups, lightViewProjection);
    } else {
      for (const CasterGroup& g : groups)
        if (!casters_[g.owner].inStill) mark(g);
      RestoreTiles(touched);
      touched.fill(0);
    }
    shadow_->ContinuePass();
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (const CasterGroup& g : groups) {
      if (casters_[g.owner].inStill) continue;
      mark(g);
      DrawCasters(opaque, g);
    }
    drawnOver_ = touched;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::Count(const GlMesh& mesh, bool shadowPass) {
  ++stats_.draws;
  stats_.triangles += mesh.triangles();
  if (shadowPass) ++stats_.shadowDraws;
}

void SceneRenderer::Draw(World& world, Vec2 window) {
  // Camera::main and the renderers' bounds read the current world.
  World* previous = World::currentOrNull();
  world.MakeCurrent();

  const Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
  if (!cam || window.x <= 0 || window.y <= 0) {
    DropTarget();
    Clear(Vec2(std::max(window.x, 0.0f), std::max(window.y, 0.0f)), bg);
    if (previous) previous->MakeCurrent();
    return;
  }

  // Belts and wheels move with the game's clock, so a paused or fast-forwarded game shows it.
  const double now = world.time().gameTime;
  const auto dt = static_cast<float>(std::clamp(now - lastTime_, 0.0, 0.1));
  lastTime_ = now;
  scroll_ = std::fmod(scroll_ + dt * 0.35f, 0.18f);

  // Below full scale the scene goes to a smaller picture of our own, stretched over the
  // window's at the end.
  const Vec2 pixels = UseTarget(window);
  const CameraMatrices m = MatricesOf(*cam);
  const int stillRedraws = stats_.stillRedraws;
  stats_ = {};
  stats_.stillRedraws = stillRedraws;
  cull_ = -1;  // whatever drew last (the widgets) may have left it either way
  Mat4 lightViewProjection(1);
  if (shadow_) {
    std::vector<Vec3> seen;
    ShadowRegion(m, shadowCentre_, shadowRadius_, seen);
    lightViewProjection = shadow_->LightViewProjection(kToLight, seen);
  }
  std::vector<Item> opaque, blended;
  Collect(world, *cam, opaque, blended, true);
  if (shadow_) DrawShadows(opaque, lightViewProjection);

  const Vec3 horizon(bg.r, bg.g, bg.b);
  Clear(pixels, bg);
  UseLit(m, *cam, horizon, lightViewProjection);
  // Near to far, the ground last and the sky after it: a pixel hidden behind something
  // already drawn fails the depth test before it is shaded. The ground goes top layer
  // first (roads over pads over the land) for the same reason; layers at one height keep
  // their content order, which settles which of two coplanar ones shows.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.ground != b.ground) return b.ground;
    return a.ground ? a.top > b.top : a.depth < b.depth;
  });
  for (const Item& it : opaque) {
    if (it.order < 0) continue;
    CullFor(it);
    DrawItem(it);
  }
  CullNone();
  DrawSky(m, horizon, pixels);
  Lit().Use();
  DrawSeeThrough(world, *cam, m, blended);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  if (target_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), 0, 0,
                      static_cast<GLint>(window.x), static_cast<GLint>(window.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(window.x), static_cast<GLsizei>(window.y));
  }
  if (previous) previous->MakeCurrent();
}

Vec2 SceneRenderer::UseTarget(Vec2 window) {
  const Vec2 want = glm::max(glm::floor(window * renderScale_ + 0.5f), Vec2(1));
  GLint multisampled = 0;
  if (renderScale_ < 1.0f) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &multisampled);
  }
  // A blit may not stretch a picture onto a multisampled one: such a window draws at full scale.
  if (renderScale_ >= 1.0f || want == window || multisampled) {
    DropTarget();
    return window;
  }
  if (want != targetSize_) {
    DropTarget();
    const auto w = static_cast<GLsizei>(want.x), h = static_cast<GLsizei>(want.y);
    MakeColourDepthTarget(w, h, target_, targetColour_, targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    targetSize_ = want;
  }
  return want;
}

void SceneRenderer::DropTarget() {
  if (!target_) return;
  glDeleteRenderbuffers(1, &targetDepth_);
  glDeleteRenderbuffers(1, &targetColour_);
  glDeleteFramebuffers(1, &target_);
  target_ = targetColour_ = targetDepth_ = 0;
  targetSize_ = Vec2(0);
}

void SceneRenderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

void SceneRenderer::Clear(Vec2 pixels, Color background) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, static_cast<GLsizei>(pixels.x), static_cast<GLsizei>(pixels.y));
  glClearColor(background.r, background.g, background.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::DrawSky(const CameraMatrices& m, const Vec3& horizon, Vec2 pixels) {
  const Mat4 inverse = glm::inverse(m.viewProjection);
  int rect[4] = {0, 0, static_cast<int>(pixels.x), static_cast<int>(pixels.y)};
  if (look_.shortcuts && !RisingRays(inverse, pixels, rect)) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect[0], rect[1], rect[2], rect[3]);
  glDisable(GL_BLEND);
  // At the far plane, behind everything: only pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  sky_.Use();
  sky_.Set("uInverseViewProjection", inverse);
  sky_.Set("uZenith", kZenith);
  sky_.Set("uHorizon", horizon);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::UseLit(const CameraMatrices& m, const Camera& cam, const Vec3& horizon,
                           const Mat4& lightViewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Open shapes show both sides; closed ones only their front (see CullFor).
  CullNone();

  GlProgram& lit = Lit();
  lit.Use();
  lit.Set("uViewProjection", m.viewProjection);
  lit.Set("uCameraPosition", m.position);
  lit.Set("uCameraForward", cam.transform().forward());
  lit.Set("uToLight", kToLight);
  lit.Set("uSunColor", kSunColor);
  lit.Set("uSkyAmbient", glm::mix(Vec3(0.5f), kZenith, 0.35f));
  lit.Set("uGroundAmbient", kGroundAmbient);
  lit.Set("uFogColor", horizon);
  lit.Set("uFogRange", look_.fog ? Vec2(60.0f, std::max(cam.farClipPlane * 0.35f, 300.0f)) : Vec2(1e6f, 2e6f));
  lit.Set("uLightViewProjection", lightViewProjection);
  if (shadow_) {
    lit.SetInt("uShadowMap", 1);
    shadow_->BindTexture(1);
  }
}

void SceneRenderer::CullFor(const Item& it) {
  const int want = !look_.shortcuts || !it.mesh->closed() ? 0 : it.mirrored ? 2 : 1;
  if (want == cull_) return;
  if (want == 0) {
    CullNone();
    return;
  }
  if (cull_ <= 0) glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our world is left-handed: a face wound outward by the right-hand rule turns clockwise
  // on the screen when seen from outside, unless the model mirrors it.
  glFrontFace(want == 1 ? GL_CW : GL_CCW);
  cull_ = want;
}

void SceneRenderer::CullNone() {
  glDisable(GL_CULL_FACE);
  cull_ = 0;
}

void SceneRenderer::DrawItem(const Item& it) {
  GlProgram& lit = Lit();
  lit.Set("uModel", it.model);
  lit.Set("uNormalMatrix", it.normalMatrix);
  lit.Set("uColor", it.color);
  lit.Set("uUnlit", it.unlit ? 1.0f : 0.0f);
  it.mesh->Draw();
  Count(*it.mesh, false);
}

void SceneRenderer::DrawSeeThrough(World& world, const Camera& cam, const CameraMatrices& m,
                                   std::vector<Item>& blended) {
  // See-through things after the solid ones, far to near; sprites by sorting order first.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  for (const Item& it : blended) DrawItem(it);

  const Vec3 right = cam.transform().right(), up = cam.transform().up();
  for (ParticleEffect* fx : world.EnabledOfType<ParticleEffect>()) {
    if (!fx->isActiveAndEnabled() || !(fx->isPlaying() || fx->isPaused())) continue;
    AddParticles(*fx, particles_, right, up);
  }
  if (!particles_.empty()) {
    billboard_.Use();
    billboard_.Set("uViewProjection", m.viewProjection);
    particles_.Flush();
  }
}

std::vector<uint32_t> SceneRenderer::DrawObjectIds(World& world, Vec2 pixels, std::vector<const Renderer*>* legend,
                                                   const std::function<bool(const Renderer&)>& only) {
  World* previous = World::currentOrNull();
  world.MakeCurrent();
  const int w = static_cast<int>(pixels.x), h = static_cast<int>(pixels.y);
  std::vector<uint32_t> out(static_cast<size_t>(std::max(0, w) * std::max(0, h)), 0);
  const Camera* cam = Camera::main();
  if (legend) legend->clear();
  if (!cam || w <= 0 || h <= 0) {
    if (previous) previous->MakeCurrent();
    return out;
  }
  // A target of our own: the window's may be multisampled, which would blend ids at edges.
  GLuint fbo = 0, colour = 0, depth = 0;
  MakeColourDepthTarget(w, h, fbo, colour, depth);

  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  CullNone();
  std::vector<Item> opaque, blended;
  Collect(world, *cam, opaque, blended, false);
  ids_.Use();
  ids_.Set("uViewProjection", MatricesOf(*cam).viewProjection);
  std::vector<const Renderer*> owners;
  const auto draw = [&](const Item& it) {
    if (it.order < 0 && !it.unlit) return;
    if (only && !only(*it.owner)) return;
    auto at = std::find(owners.begin(), owners.end(), it.owner);
    if (at == owners.end()) at = owners.insert(owners.end(), it.owner);
    const auto id = static_cast<uint32_t>(at - owners.begin()) + 1;
    ids_.Set("uModel", it.model);
    ids_.Set("uColor", Vec4(static_cast<float>(id & 0xff) / 255.0f, static_cast<float>((id >> 8) & 0xff) / 255.0f,
                            static_cast<float>((id >> 16) & 0xff) / 255.0f, 1));
    it.mesh->Draw();
  };
  for (const Item& it : opaque) {
    CullFor(it);
    draw(it);
  }
  CullNone();
  for (const Item& it : blended) draw(it);
  std::vector<unsigned char> rgba(out.size() * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = rgba[i * 4] | static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | static_cast<uint32_t>(rgba[i * 4 + 2]) << 16;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &depth);
  glDeleteRenderbuffers(1, &colour);
  glDeleteFramebuffers(1, &fbo);
  glBindVertexArray(0);
  glUseProgram(0);
  if (legend) *legend = std::move(owners);
  if (previous) previous->MakeCurrent();
  return out;
}

}  // namespace fy::view
