#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Model.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

constexpr int kTriangleBudget = 3000;

std::string TempPath(const std::string& name) {
  return (fs::path(::testing::TempDir()) / ("fy_model_" + std::to_string(getpid()) + "_" + name)).string();
}

// Every shipped model: it reads, every vertex has a unit normal, it keeps to the budget,
// and the bounds the headless game reads from the accessors alone match the vertices'.
TEST(ModelTest, EveryShippedModelLoadsWithNormalsWithinItsBudget) {
  int models = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(ModelLibrary::DefaultFolder())) {
    if (e.path().extension() != ".glb") continue;
    ++models;
    const std::string path = e.path().string();
    std::string problem;
    std::shared_ptr<const Model> m = Model::Load(path, &problem);
    ASSERT_NE(m, nullptr) << problem;
    EXPECT_GT(m->triangleCount(), 0) << path;
    EXPECT_LE(m->triangleCount(), kTriangleBudget) << path;
    for (const ModelNode& n : m->nodes())
      for (const ModelVertex& v : n.part.vertices)
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << path << " " << n.name;
    Bounds quick;
    ASSERT_TRUE(Model::ReadBounds(path, quick, &problem)) << problem;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(quick.min()[i], m->bounds().min()[i], 1e-3f) << path;
      EXPECT_NEAR(quick.max()[i], m->bounds().max()[i], 1e-3f) << path;
    }
  }
  EXPECT_GE(models, 20) << "data/models should hold the game's models (./dev art makes them)";
}

// glTF's +X is our -X: a model's parts keep their sides (the truck's cab stays in front at
// +Z, its first wheel on the left) and its faces keep facing outward.
TEST(ModelTest, ModelsAreMirroredIntoTheLeftHandedWorld) {
  std::string problem;
  std::shared_ptr<const Model> truck =
      Model::Load(ModelLibrary::PathOf(ModelLibrary::DefaultFolder(), "truck"), &problem);
  ASSERT_NE(truck, nullptr) << problem;
  const int wheel = truck->FindNode("Wheel0");
  ASSERT_GE(wheel, 0);
  const Vec3 at = Vec3(truck->RestPose(wheel)[3]);
  EXPECT_LT(at.x, 0) << "Wheel0 is authored on the left (-x)";
  EXPECT_GT(at.z, 0) << "Wheel0 is on the front axle (+z)";
  const int cab = truck->FindNode("PaintCab");
  ASSERT_GE(cab, 0);
  const ModelPart& part = truck->nodes()[static_cast<size_t>(cab)].part;
  ASSERT_GE(part.indices.size(), 3u);
  // The winding agrees with the normals after the mirror (a front face stays a front face).
  int agreeing = 0, triangles = 0;
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3, ++triangles) {
    const ModelVertex &a = part.vertices[part.indices[i]], &b = part.vertices[part.indices[i + 1]],
                      &c = part.vertices[part.indices[i + 2]];
    agreeing += glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) > 0;
  }
  EXPECT_EQ(agreeing, triangles);
}

struct BadFile {
  const char* name;
  std::string content;
  const char* expected;  // in the problem text
};

TEST(ModelTest, BadFilesAreRefusedWithTheirNameAndReason) {
  const std::string noNormals =
      R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
      R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"name":"Flat","mesh":0}],)"
      R"("scenes":[{"nodes":[0]}],"scene":0})";
  const BadFile cases[] = {
      {"garbage.glb", "this is not a model", "cannot be read"},
      {"truncated.glb", std::string("glTF\x02\x00\x00\x00\xff\x00\x00\x00", 12), "cannot be read"},
      {"flat.gltf", noNormals, "no NORMAL"},
  };
  for (const BadFile& c : cases) {
    const std::string path = TempPath(c.name);
    std::ofstream(path, std::ios::binary) << c.content;
    std::string problem;
    EXPECT_EQ(Model::Load(path, &problem), nullptr) << c.name;
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    fs::remove(path);
  }
  std::string problem;
  Bounds b;
  EXPECT_FALSE(Model::ReadBounds(TempPath("missing.glb"), b, &problem));
  EXPECT_NE(problem.find("missing.glb"), std::string::npos) << problem;
}

// A child node's rest pose is its parent's carried down: a node moved within its parent
// moves with it.
TEST(ModelTest, AChildsRestPoseIsItsParentsTimesItsOwn) {
  const std::string file =
      R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":72,"uri":"data:application/octet-stream;base64,)"
      R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/"}],)"
      R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
      R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1}}]}],)"
      R"("nodes":[{"name":"Arm","translation":[2,0,0],"children":[1]},)"
      R"({"name":"Hand","translation":[0,3,0],"mesh":0}],)"
      R"("scenes":[{"nodes":[0]}],"scene":0})";
  const std::string path = TempPath("nested.gltf");
  std::ofstream(path, std::ios::binary) << file;
  std::string problem;
  const std::shared_ptr<const Model> model = Model::Load(path, &problem);
  fs::remove(path);
  ASSERT_NE(model, nullptr) << problem;
  const int arm = model->FindNode("Arm"), hand = model->FindNode("Hand");
  ASSERT_GE(arm, 0);
  ASSERT_GE(hand, 0);
  const Vec3 armAt(model->RestPose(arm)[3]), handAt(model->RestPose(hand)[3]);
  EXPECT_NEAR(std::abs(armAt.x), 2, 1e-5f);
  EXPECT_NEAR(handAt.x, armAt.x, 1e-5f) << "the hand did not move with its arm";
  EXPECT_NEAR(handAt.y, 3, 1e-5f);
  EXPECT_NEAR(handAt.z, armAt.z, 1e-5f);
}

// A library hands out one copy per name and remembers a name that has no file.
TEST(ModelTest, LibraryReadsEachNameOnce) {
  ModelLibrary library(ModelLibrary::DefaultFolder());
  std::shared_ptr<const Model> a = library.Get("crusher"), b = library.Get("crusher");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(library.Get("no_such_model"), nullptr);
  EXPECT_EQ(library.Get("no_such_model"), nullptr);
}

}  // namespace
}  // namespace fy
