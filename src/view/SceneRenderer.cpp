#include "view/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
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

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// One sun and a sky/ground ambient; the face seen from the camera is always the lit one,
// so open shapes (planes, quads) and mirrored scales light the same from either side.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uUnlit;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = uColor.rgb * (ambient + uSunColor * diffuse);
  vec3 c = mix(lit, uColor.rgb, uUnlit);
  float fog = clamp((length(uCameraPosition - vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  outColor = vec4(mix(c, uFogColor, fog * 0.7), uColor.a);
}
)";

constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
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

constexpr const char* kBillboardFragment = R"(#version 330 core
in vec4 vColor;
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

struct DrawItem {
  Mat4 model;
  glm::mat3 normalMatrix;
  Vec4 color;
  int shape;
  float depth;  // along the camera's view axis
  int order;    // sprites' sortingOrder
  bool unlit;
};

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// False for a degenerate (zero-scale) model, which draws nothing.
bool NormalMatrixOf(const Mat4& model, glm::mat3& out) {
  const glm::mat3 m(model);
  if (std::abs(glm::determinant(m)) < 1e-12f) return false;
  out = glm::transpose(glm::inverse(m));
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

}  // namespace

SceneRenderer::SceneRenderer()
    : lit_("lit", kLitVertex, kLitFragment), billboard_("billboard", kBillboardVertex, kBillboardFragment) {
  for (int s = 0; s < static_cast<int>(shapes_.size()); ++s)
    shapes_[static_cast<size_t>(s)] = std::make_unique<GlMesh>(BuildPrimitive(static_cast<PrimitiveShape>(s)));
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(World& world, Vec2 pixels) {
  // Camera::main and the renderers' bounds read the current world.
  World* previous = World::currentOrNull();
  world.MakeCurrent();

  glViewport(0, 0, static_cast<GLsizei>(pixels.x), static_cast<GLsizei>(pixels.y));
  const Camera* cam = Camera::main();
  const Color sky = cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
  glClearColor(sky.r, sky.g, sky.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam || pixels.x <= 0 || pixels.y <= 0) {
    if (previous) previous->MakeCurrent();
    return;
  }

  const CameraMatrices m = MatricesOf(*cam);
  const Vec3 camForward = cam->transform().forward();
  const auto depthOf = [&](const Vec3& p) { return glm::dot(p - m.position, camForward); };

  std::vector<DrawItem> opaque, blended;
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Bounds b = r->bounds();
    if (!cam->BoxInView(b.center, b.extents)) continue;
    DrawItem item{};
    item.model = r->transform().localToWorldMatrix();
    if (r->shape == PrimitiveShape::Mesh) {
      const Bounds local = r->localBounds();
      item.model = glm::scale(glm::translate(item.model, local.center), local.extents * 2.0f);
    }
    if (!NormalMatrixOf(item.model, item.normalMatrix)) continue;
    const std::shared_ptr<Material> mat = r->sharedMaterial();
    item.color = mat ? ToVec4(mat->color) : Vec4(1);
    item.shape = static_cast<int>(r->shape);
    item.depth = depthOf(b.center);
    (item.color.w < kOpaqueAlpha ? blended : opaque).push_back(item);
  }
  for (SpriteRenderer* s : world.FindObjectsOfType<SpriteRenderer>()) {
    if (!s->isActiveAndEnabled()) continue;
    const Bounds b = s->bounds();
    if (!cam->BoxInView(b.center, b.extents)) continue;
    DrawItem item{};
    item.model = glm::scale(s->transform().localToWorldMatrix(), Vec3(s->size.x, s->size.y, 1));
    if (!NormalMatrixOf(item.model, item.normalMatrix)) continue;
    const std::shared_ptr<Material> mat = s->sharedMaterial();
    item.color = ToVec4(s->color) * (mat ? ToVec4(mat->color) : Vec4(1));
    item.shape = static_cast<int>(PrimitiveShape::Quad);
    item.depth = depthOf(b.center);
    item.order = s->sortingOrder;
    item.unlit = true;
    blended.push_back(item);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // open shapes and mirrored scales show both sides
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);

  lit_.Use();
  lit_.Set("uViewProjection", m.viewProjection);
  lit_.Set("uCameraPosition", m.position);
  lit_.Set("uToLight", glm::normalize(Vec3(-0.35f, 1.0f, -0.55f)));
  lit_.Set("uSunColor", Vec3(0.62f, 0.60f, 0.55f));
  const Vec3 skyRgb(sky.r, sky.g, sky.b);
  lit_.Set("uSkyAmbient", glm::mix(Vec3(0.48f), skyRgb, 0.3f));
  lit_.Set("uGroundAmbient", Vec3(0.27f, 0.26f, 0.25f));
  lit_.Set("uFogColor", skyRgb);
  lit_.Set("uFogRange", Vec2(40.0f, std::max(cam->farClipPlane, 41.0f)));
  const auto draw = [&](const DrawItem& it) {
    lit_.Set("uModel", it.model);
    lit_.Set("uNormalMatrix", it.normalMatrix);
    lit_.Set("uColor", it.color);
    lit_.Set("uUnlit", it.unlit ? 1.0f : 0.0f);
    ShapeMesh(it.shape).Draw();
  };
  for (const DrawItem& it : opaque) draw(it);

  // See-through things after the solid ones, far to near; sprites by sorting order first.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  for (const DrawItem& it : blended) draw(it);

  const Vec3 right = cam->transform().right(), up = cam->transform().up();
  for (ParticleEffect* fx : world.FindObjectsOfType<ParticleEffect>()) {
    if (!fx->isActiveAndEnabled() || !(fx->isPlaying() || fx->isPaused())) continue;
    AddParticles(*fx, particles_, right, up);
  }
  if (!particles_.empty()) {
    billboard_.Use();
    billboard_.Set("uViewProjection", m.viewProjection);
    particles_.Flush();
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  if (previous) previous->MakeCurrent();
}

}  // namespace fy::view
