/*
 * Checks that a cached component lookup is kept while nothing relevant changes and repeated once
 * something does. A seeker asks for the mark on its first child and counts how often the search
 * really runs. The tests change the tree between calls and judge by that count or by the pointer
 * returned.
 */
#include <string>

#include "platform/core/CachedLookup.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/WorldTest.h"

namespace fy {
namespace {

/// A component to look for.
class Mark : public Behaviour<Mark> {};

/// Keeps the first Mark on the first child of its object, as a per-frame lookup would.
class Seeker : public Behaviour<Seeker> {
 public:
  // Counts real searches; a call answered from the cache leaves it alone.
  int finds = 0;
  // Picks the first child afresh at each call, so a reorder hands the cache another transform to
  // watch. With no children it returns null and the cache is not consulted.
  Mark* FirstChildMark() {
    if (transform().childCount() == 0) return nullptr;
    GameObject& child = transform().GetChild(0)->gameObject();
    return cache_.Get(child.transform(), [&] {
      ++finds;
      return child.GetComponent<Mark>();
    });
  }

 private:
  CachedLookup<Mark> cache_;
};

class CachedLookupTest : public testing::WorldTest {};

// Every change that can alter what the lookup would find must reach the next Get; nothing else
// makes it look again.
TEST_F(CachedLookupTest, LooksAgainOnlyWhenTheWatchedSubtreeChanged) {
  GameObject& root = Make("root");
  Seeker& seeker = root.AddComponent<Seeker>();
  GameObject& a = Make("a", &root.transform());
  GameObject& b = Make("b", &root.transform());
  Mark& bMark = b.AddComponent<Mark>();
  EXPECT_EQ(seeker.FirstChildMark(), nullptr);
  EXPECT_EQ(seeker.FirstChildMark(), nullptr);
  // Finding nothing is a result too: the first null is remembered, so two calls cost one search.
  EXPECT_EQ(seeker.finds, 1) << "kept while nothing changed";

  a.SetActive(false);
  a.transform().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(seeker.FirstChildMark(), nullptr);
  EXPECT_EQ(seeker.finds, 1) << "activation and poses do not change what GetComponent finds";

  Mark& aMark = a.AddComponent<Mark>();
  EXPECT_EQ(seeker.FirstChildMark(), &aMark) << "a component added to the watched object";
  // Read right before the reorder, so the difference below cannot come from the component added
  // earlier.
  const uint32_t version = root.transform().hierarchyVersion();
  a.transform().SetAsLastSibling();
  EXPECT_NE(root.transform().hierarchyVersion(), version) << "lookups in sibling order may find another first";
  EXPECT_EQ(seeker.FirstChildMark(), &bMark) << "the children reordered: another one comes first";
  world().Destroy(bMark);
  // Destruction takes effect at the end of a frame, so the lookup is tested after a step.
  StepFrames(1);
  EXPECT_EQ(seeker.FirstChildMark(), nullptr) << "the component found was destroyed";
  world().Destroy(b);
  StepFrames(1);
  EXPECT_EQ(seeker.FirstChildMark(), &aMark) << "the watched object destroyed";
}

TEST_F(CachedLookupTest, ACopyLooksAgainInItsOwnTree) {
  GameObject& root = Make("root");
  Seeker& seeker = root.AddComponent<Seeker>();
  Make("child", &root.transform()).AddComponent<Mark>();
  // Fills the original's cache before copying. A copy that kept using it would return the original
  // child's mark, which the parent check at the end would expose.
  ASSERT_NE(seeker.FirstChildMark(), nullptr);
  GameObject& copy = world().Instantiate(root);
  Seeker* copied = copy.GetComponent<Seeker>();
  Mark* found = copied->FirstChildMark();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(&found->gameObject().transform().parent()->gameObject(), &copy);
}

}  // namespace
}  // namespace fy
