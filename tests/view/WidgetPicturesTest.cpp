// The widgets as drawn, read back from a real window (SDL's offscreen driver): a small
// fixture canvas of each sprite kind over a plain world, and the window's own pause button.
// Checked are relations of what is drawn to its rect (the face inside it, a lip along its
// bottom, a shadow under it, a plate round a text over the world), not today's colours.
// Skips where the machine gives no GL context.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "view/GameWindow.h"
#include "view/ScreenButtons.h"
#include "view/WidgetPainter.h"

namespace fy {
namespace {

namespace fs = std::filesystem;

// The world behind every widget: a plain colour (the camera looks straight down at nothing).
constexpr Color kWorld{0.55f, 0.6f, 0.65f, 1};

struct Rgb {
  int r = 0, g = 0, b = 0;
  int luma() const { return (2126 * r + 7152 * g + 722 * b) / 10000; }
  int off(const Rgb& o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

struct Picture {
  int w = 0, h = 0;
  float scale = 1;  // drawable pixels per world screen pixel
  Vec2 screen{0};
  std::vector<unsigned char> rgb;   // top row first
  std::vector<unsigned char> bare;  // the same frame with no widget of the fixture's (the bare world)
  /// The pixel at drawable pixel (x, y), top left origin.
  Rgb Pixel(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const unsigned char* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return {p[0], p[1], p[2]};
  }
  /// The bare world's pixel there.
  Rgb BarePixel(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const unsigned char* p = &bare[static_cast<size_t>((y * w + x) * 3)];
    return {p[0], p[1], p[2]};
  }
  /// How far what is drawn at drawable pixel (x, y) is from the bare world there.
  int Off(int x, int y) const { return Pixel(x, y).off(BarePixel(x, y)); }
  /// The pixel at a world screen point (origin bottom left), moved by (dx, dy) drawable
  /// pixels (right and down).
  Rgb At(Vec2 ui, int dx = 0, int dy = 0) const { return Pixel(X(ui) + dx, Y(ui) + dy); }
  Rgb BareAt(Vec2 ui, int dx = 0, int dy = 0) const { return BarePixel(X(ui) + dx, Y(ui) + dy); }
  int OffAt(Vec2 ui, int dx = 0, int dy = 0) const { return Off(X(ui) + dx, Y(ui) + dy); }
  int X(Vec2 ui) const { return static_cast<int>(std::floor(ui.x * scale)); }
  int Y(Vec2 ui) const { return static_cast<int>(std::floor((screen.y - ui.y) * scale)); }
};

struct Placed {
  Vec2 min, size;
  Vec2 max() const { return min + size; }
  Vec2 mid() const { return min + size * 0.5f; }
};

const Placed kKey{{60, 1500}, {400, 200}};
const Placed kGreyKey{{560, 1500}, {400, 200}};
const Placed kBar{{60, 1200}, {400, 150}};
const Placed kArrow{{660, 1200}, {200, 200}};
const Placed kHand{{60, 900}, {200, 200}};
const Placed kMirrored{{340, 900}, {200, 200}};
const Placed kCard{{600, 780}, {400, 320}};
const Placed kCaption{{60, 560}, {440, 100}};
const Placed kCoin{{60, 240}, {160, 160}};
const Placed kEmpty{{300, 240}, {200, 160}};
const Placed kUnder{{0, -70}, {400, 60}};  // a caption hung under the key, from its bottom left
const Placed kLeft{{560, 640}, {440, 60}};
const Placed kRight{{560, 570}, {440, 60}};
const Placed kWrapped{{300, 420}, {220, 120}};
const Placed kRing{{890, 1220}, {150, 150}};
const Placed kBadged{{600, 60}, {400, 120}};  // one of the window's own buttons, with a stock badge

class WidgetPicturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string problem;
    view::WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    std::unique_ptr<view::GameWindow> window = view::GameWindow::Open(wo, &problem);
    if (!window) {
      skip_ = new std::string(problem);
      return;
    }
    picture_ = new Picture;
    Picture& p = *picture_;
    WorldOptions options;
    options.shownInWindow = true;
    options.screenSize = view::UiScreenFor(window->drawableSize());
    p.screen = options.screenSize;
    World world(std::move(options));
    world.Build(Build);
    const fs::path shot = fs::path(::testing::TempDir()) / ("forgeyard_widgets_" + std::to_string(getpid()) + ".png");
    view::RunOptions run;
    run.frames = 3;
    run.fixedDelta = 1.0 / 60;
    run.screenshotPath = shot.string();
    run.hooks.gameButtons = [](World&, Vec2, view::ScreenButtons& out) {
      view::ScreenButtons::Button b;
      b.id = 1;
      b.min = kBadged.min;
      b.max = kBadged.max();
      b.text = "Dock";
      b.badge = "7";
      b.look = view::ScreenButtons::Look::Locked;
      out.Add(b);
    };
    if (!window->Run(world, run, &problem)) {
      skip_ = new std::string(problem);
      return;
    }
    stats_ = new view::PaintStats(window->lastPaintStats());
    p.rgb = Load(run.screenshotPath, p.w, p.h);
    std::error_code ec;
    if (!std::getenv("FY_WIDGET_PICTURE")) fs::remove(shot, ec);
    // The same world without the fixture's widgets: what each widget is drawn over.
    world.FindByPath("Hud")->SetActive(false);
    world.FindByPath("Sign")->SetActive(false);
    run.hooks.gameButtons = nullptr;
    run.frames = 1;
    if (!window->Run(world, run, &problem)) {
      skip_ = new std::string(problem);
      return;
    }
    int w = 0, h = 0;
    p.bare = Load(run.screenshotPath, w, h);
    fs::remove(shot, ec);
    if (w != p.w || h != p.h) p.rgb.clear();
    p.scale = static_cast<float>(p.h) / p.screen.y;
  }
  static void TearDownTestSuite() {
    delete picture_;
    delete stats_;
    delete skip_;
    picture_ = nullptr;
    stats_ = nullptr;
    skip_ = nullptr;
  }
  void SetUp() override {
    if (skip_) GTEST_SKIP() << "this machine gives no GL context: " << *skip_;
    ASSERT_TRUE(picture_ && !picture_->rgb.empty());
  }

  static std::vector<unsigned char> Load(const std::string& path, int& w, int& h) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    std::vector<unsigned char> rgb;
    if (data) rgb.assign(data, data + static_cast<size_t>(w * h * 3));
    stbi_image_free(data);
    return rgb;
  }
  static GameObject& Widget(World& w, Transform& parent, const char* name, const Placed& at) {
    GameObject& g = w.CreateGameObject(name, &parent);
    RectTransform& rt = g.AddComponent<RectTransform>();
    rt.SetAnchor(Vec2(0, 0));
    rt.SetPivot(Vec2(0, 0));
    rt.SetAnchoredPosition(at.min);
    rt.SetSize(at.size);
    return g;
  }
  static void Build(World& w) {
    GameObject& eye = w.CreateGameObject("Camera");
    eye.tag = "MainCamera";
    eye.AddComponent<Camera>().backgroundColor = kWorld;
    eye.transform().SetPosition(Vec3(0, 20, 0));
    eye.transform().SetEulerAngles(Vec3(90, 0, 0));  // straight down: no sky, no horizon
    GameObject& sign = w.CreateGameObject("Sign");
    sign.transform().SetPosition(Vec3(3, 0, -7));
    WorldText& label = sign.AddComponent<WorldText>();
    label.text = "Sign";
    label.characterSize = 1.2f;

    GameObject& hud = w.CreateGameObject("Hud");
    hud.AddComponent<Canvas>();
    Transform& root = hud.transform();
    GameObject& key = Widget(w, root, "Key", kKey);
    key.AddComponent<Image>().sprite = "button_bg";
    key.AddComponent<Button>();
    GameObject& keyText = w.CreateGameObject("KeyText", &key.transform());
    Text& ink = keyText.AddComponent<Text>();
    ink.text = "Buy";
    ink.SetColor(Color{0.15f, 0.15f, 0.2f, 1});
    GameObject& grey = Widget(w, root, "GreyKey", kGreyKey);
    grey.AddComponent<Image>().sprite = "button_bg";
    grey.AddComponent<Button>().interactable = false;
    Image& bar = Widget(w, root, "Bar", kBar).AddComponent<Image>();
    bar.SetColor(Color{0.9f, 0.1f, 0.1f, 1});
    bar.fillAmount = 0.5f;
    Widget(w, root, "Arrow", kArrow).AddComponent<Image>().sprite = "upgrade_icon";
    Widget(w, root, "Hand", kHand).AddComponent<Image>().sprite = "pointer_hand";
    Widget(w, root, "Mirrored", kMirrored).AddComponent<Image>().sprite = "pointer_hand_mirrored";
    Widget(w, root, "Ring", kRing).AddComponent<Image>().sprite = "focus_ring";
    Image& card = Widget(w, root, "Card", kCard).AddComponent<Image>();
    card.sprite = "panel";
    card.SetColor(Color{0.15f, 0.2f, 0.35f, 1});
    Text& under = Widget(w, key.transform(), "Under", kUnder).AddComponent<Text>();
    under.text = "Hung under";
    under.fontSize = 40;
    Widget(w, root, "Coin", kCoin).AddComponent<Image>().sprite = "coin";
    Image& empty = Widget(w, root, "Empty", kEmpty).AddComponent<Image>();
    empty.sprite = "button_bg";
    empty.fillAmount = 0;
    for (const auto& [name, at, align] :
         {std::tuple{"Left", &kLeft, Text::Alignment::Left}, std::tuple{"Right", &kRight, Text::Alignment::Right},
          std::tuple{"Wrapped", &kWrapped, Text::Alignment::Center}}) {
      Text& t = Widget(w, root, name, *at).AddComponent<Text>();
      t.text = std::string(name) == "Wrapped" ? "one two three four" : name;
      t.fontSize = 40;
      t.alignment = align;
    }
    Text& caption = Widget(w, root, "Caption", kCaption).AddComponent<Text>();
    caption.text = "Over the world";
    caption.fontSize = 48;
  }

  static const Picture& P() { return *picture_; }
  static const view::PaintStats::Drawn* Drawn(const std::string& text) {
    for (const auto& t : stats_->texts)
      if (t.text == text) return &t;
    return nullptr;
  }

  static Picture* picture_;
  static view::PaintStats* stats_;
  static std::string* skip_;
};

Picture* WidgetPicturesTest::picture_ = nullptr;
view::PaintStats* WidgetPicturesTest::stats_ = nullptr;
std::string* WidgetPicturesTest::skip_ = nullptr;

// A key's face fills its rect, a darker lip runs along its bottom edge, and nothing of it
// lies outside the rect.
TEST_F(WidgetPicturesTest, AKeyHasItsFaceInsideItsRectAndALipAlongItsBottom) {
  const Vec2 quarter(kKey.min.x + kKey.size.x * 0.25f, 0);
  const Rgb face = P().At(Vec2(quarter.x, kKey.mid().y));
  const Rgb lip = P().At(Vec2(quarter.x, kKey.min.y), 0, -3);
  const Rgb above = P().At(Vec2(quarter.x, kKey.min.y), 0, -12);
  EXPECT_GT(P().OffAt(Vec2(quarter.x, kKey.mid().y)), 40) << "no face: " << face;
  EXPECT_LE(above.off(face), 3) << "the lip is too tall: " << above << " against the face " << face;
  EXPECT_LT(lip.luma(), face.luma() - 30) << "no darker lip under the face: " << lip << " / " << face;
  EXPECT_GT(P().OffAt(Vec2(quarter.x, kKey.min.y), 0, -3), 15) << "the lip is the world's colour";
  EXPECT_LE(P().OffAt(Vec2(kKey.min.x, kKey.mid().y), -3, 0), 3) << "drawn left of the rect";
  EXPECT_LE(P().OffAt(Vec2(quarter.x, kKey.min.y), 0, 3), 3) << "drawn under the rect";
  // A key that cannot be pressed is the same key greyed: darker, its hue nearly kept.
  const Rgb grey = P().At(Vec2(kGreyKey.min.x + kGreyKey.size.x * 0.25f, kGreyKey.mid().y));
  EXPECT_NEAR(grey.r, face.r * 0.62, 6) << grey << " / " << face;
  EXPECT_NEAR(grey.g, face.g * 0.62, 6) << grey << " / " << face;
  EXPECT_NEAR(grey.b, face.b * 0.66, 6) << grey << " / " << face;
}

// Dark words on their own button stand on the button's face, with no plate of their own.
TEST_F(WidgetPicturesTest, WordsOnTheirButtonHaveNoPlate) {
  const view::PaintStats::Drawn* buy = Drawn("Buy");
  ASSERT_NE(buy, nullptr);
  EXPECT_FALSE(buy->worldLabel);
  const Rgb face = P().At(Vec2(kKey.min.x + kKey.size.x * 0.25f, kKey.mid().y));
  EXPECT_LE(P().Pixel(static_cast<int>(buy->min.x) - 4, static_cast<int>((buy->min.y + buy->max.y) / 2)).off(face), 3)
      << "something is drawn beside the button's words";
}

// Words straight over the world (a caption of the canvas, or one hung under its button), and
// a world label, each stand on a dark plate (their ink is
// light) a little wider than the words, and the world shows just past it.
TEST_F(WidgetPicturesTest, TextOverTheWorldStandsOnAPlate) {
  for (const char* text : {"Over the world", "Sign", "Hung under"}) {
    SCOPED_TRACE(text);
    const view::PaintStats::Drawn* t = Drawn(text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->worldLabel, std::string(text) == "Sign");
    ASSERT_TRUE(t->min.x > 20 && t->max.x < P().w - 20 && t->min.y > 20 && t->max.y < P().h - 20)
        << "off the picture: " << t->min.x << ", " << t->min.y;
    const int midY = static_cast<int>((t->min.y + t->max.y) / 2);
    const int height = static_cast<int>(t->max.y - t->min.y);
    const Rgb left = P().Pixel(static_cast<int>(t->min.x) - 2, midY);
    const Rgb right = P().Pixel(static_cast<int>(t->max.x) + 1, midY);
    for (const Rgb& plate : {left, right}) EXPECT_LT(plate.luma(), 40) << "no dark plate beside the words: " << plate;
    EXPECT_LT(P().Pixel(static_cast<int>(t->min.x) + 1, static_cast<int>(t->min.y) + 1).luma(), 60)
        << "the plate does not reach the words' top corner";
    EXPECT_LE(P().Off(static_cast<int>(t->min.x) - height, midY), 3) << "the plate is far too wide";
    EXPECT_LE(P().Off(static_cast<int>(t->max.x) + height, midY), 3) << "the plate is far too wide";
    int ink = 0;
    for (int x = static_cast<int>(t->min.x); x < static_cast<int>(t->max.x); ++x)
      ink += P().Pixel(x, midY).luma() > 200;
    EXPECT_GT(ink, 3) << "no light ink on the plate";
  }
}

// A bar filled halfway is drawn over the left half of its rect only.
TEST_F(WidgetPicturesTest, ABarIsFilledFromTheLeftByItsAmount) {
  const float y = kBar.mid().y;
  for (const float share : {0.05f, 0.25f, 0.45f}) {
    const Rgb c = P().At(Vec2(kBar.min.x + kBar.size.x * share, y));
    EXPECT_TRUE(c.r > 200 && c.g < 60) << "not filled at " << share << ": " << c;
  }
  for (const float share : {0.55f, 0.75f, 0.95f})
    EXPECT_LE(P().OffAt(Vec2(kBar.min.x + kBar.size.x * share, y)), 3) << "filled at " << share;
}

// The upgrade icon's arrow points straight up: the icon is its own mirror image left to
// right, with light ink in its middle column and its tile's colour beside it.
TEST_F(WidgetPicturesTest, TheUpgradeArrowIsSymmetric) {
  const int x0 = static_cast<int>(kArrow.min.x * P().scale), x1 = static_cast<int>(kArrow.max().x * P().scale);
  const int y0 = static_cast<int>((P().screen.y - kArrow.max().y) * P().scale);
  const int y1 = static_cast<int>((P().screen.y - kArrow.min.y) * P().scale);
  int differ = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < (x0 + x1) / 2; ++x, ++total) differ += P().Pixel(x, y).off(P().Pixel(x0 + x1 - 1 - x, y)) > 40;
  EXPECT_LE(differ * 50, total) << differ << " of " << total << " pixels differ from their mirror";
  const Rgb ink = P().At(kArrow.mid());
  const Rgb tile = P().At(Vec2(kArrow.min.x + kArrow.size.x * 0.1f, kArrow.mid().y));
  EXPECT_GT(ink.luma(), 220) << ink;
  EXPECT_GT(ink.off(tile), 60) << "the arrow does not stand out from its tile";
  EXPECT_GT(P().OffAt(Vec2(kArrow.min.x + kArrow.size.x * 0.1f, kArrow.mid().y)), 40) << "no tile";
}

// A pointer's tip is its rect's top left corner (top right when mirrored): ink right at that
// corner, the world at the other top corner and at the bottom corner under the tip.
TEST_F(WidgetPicturesTest, APointersTipIsItsRectsTopCorner) {
  struct Case {
    const Placed* at;
    bool mirrored;
  };
  for (const Case c : {Case{&kHand, false}, Case{&kMirrored, true}}) {
    SCOPED_TRACE(c.mirrored ? "mirrored" : "plain");
    const Vec2 tipCorner(c.mirrored ? c.at->max().x : c.at->min.x, c.at->max().y);
    const Vec2 farCorner(c.mirrored ? c.at->min.x : c.at->max().x, c.at->max().y);
    const Vec2 underTip(tipCorner.x, c.at->min.y);
    const int in = c.mirrored ? -3 : 2;  // a couple of pixels inside the corner
    EXPECT_GT(P().OffAt(tipCorner, in, 2), 40) << "no ink at the tip: " << P().At(tipCorner, in, 2);
    EXPECT_LE(P().OffAt(farCorner, -in - 1, 2), 3) << "ink at the other top corner";
    EXPECT_LE(P().OffAt(underTip, in, -3), 3) << "ink at the bottom corner";
    // Its back runs straight from the tip to its heel (a fifth of the way along the bottom):
    // nothing lies between that line and the rect's side.
    for (const Vec2 unit : {Vec2(0.02f, 0.3f), Vec2(0.05f, 0.6f), Vec2(0.1f, 0.93f)}) {
      const float x = c.mirrored ? c.at->max().x - unit.x * c.at->size.x : c.at->min.x + unit.x * c.at->size.x;
      EXPECT_LE(P().OffAt(Vec2(x, c.at->max().y - unit.y * c.at->size.y)), 3)
          << "ink behind the pointer's back at " << unit.x << ", " << unit.y;
    }
    int below = 0;  // nothing of the pointer hangs under its rect
    for (float x = c.at->min.x; x < c.at->max().x; x += 2) below += P().OffAt(Vec2(x, c.at->min.y), 0, 3) > 3;
    EXPECT_EQ(below, 0) << "the pointer reaches under its rect";
  }
}

// A card drops a shadow just under its bottom edge; its header band is lighter than its body.
TEST_F(WidgetPicturesTest, ACardHasAHeaderAndAShadowUnderIt) {
  const Rgb body = P().At(kCard.mid());
  const Rgb header = P().At(Vec2(kCard.mid().x, kCard.max().y), 0, 8);
  const Rgb shadow = P().At(Vec2(kCard.mid().x, kCard.min.y), 0, 2);
  const Rgb past = P().At(Vec2(kCard.mid().x, kCard.min.y), 0, 10);
  EXPECT_LE(body.off(Rgb{38, 51, 89}), 6) << "the body is not the card's colour: " << body;
  EXPECT_GT(header.luma(), body.luma() + 5) << header << " / " << body;
  EXPECT_LT(shadow.luma(), P().BareAt(Vec2(kCard.mid().x, kCard.min.y), 0, 2).luma() - 20)
      << "no shadow under the card: " << shadow;
  EXPECT_LE(P().OffAt(Vec2(kCard.mid().x, kCard.min.y), 0, 10), 3) << "the shadow reaches too far: " << past;
  // Its rim: a light line right at its side.
  const Rgb rim = P().At(Vec2(kCard.min.x, kCard.mid().y));
  EXPECT_GT(rim.luma(), body.luma() + 8) << "no rim: " << rim;
}

// The window's pause button (top centre): its face, a rim darker than both the face and the
// world round it, and a shadow just under it. (The bare picture has it too: the world beside
// it is the reference.)
TEST_F(WidgetPicturesTest, ThePauseButtonHasARimAndAShadow) {
  const Vec2 mid(P().screen.x * 0.5f, P().screen.y - 76), bottom(mid.x, P().screen.y - 128);
  const Rgb face = P().At(Vec2(mid.x - 30, mid.y)), beside = P().At(Vec2(mid.x - 100, mid.y));
  EXPECT_GT(face.luma(), beside.luma() + 40) << "no light face: " << face;
  int darkest = 255;
  for (int dx = -4; dx <= 4; ++dx) darkest = std::min(darkest, P().At(Vec2(mid.x - 52, mid.y), dx, 0).luma());
  EXPECT_LT(darkest, beside.luma() - 15) << "no rim round the face";
  const Rgb shadow = P().At(bottom, 0, 2), besideShadow = P().At(Vec2(mid.x - 100, bottom.y), 0, 2);
  EXPECT_LT(shadow.luma(), besideShadow.luma() - 15) << "no shadow under the button: " << shadow;
  EXPECT_LE(P().At(bottom, 0, 8).off(P().At(Vec2(mid.x - 100, bottom.y), 0, 8)), 3) << "the shadow reaches too far";
}

// A coin is round: its middle drawn, the corners of its square the world's. An image filled
// to nothing draws nothing, not even an edge.
TEST_F(WidgetPicturesTest, ACoinIsRoundAndAnEmptyImageIsNotDrawn) {
  EXPECT_GT(P().OffAt(kCoin.mid()), 40) << "no coin";
  for (const Vec2 corner :
       {kCoin.min, kCoin.max(), Vec2(kCoin.min.x, kCoin.max().y), Vec2(kCoin.max().x, kCoin.min.y)}) {
    const int dx = corner.x > kCoin.mid().x ? -4 : 3, dy = corner.y > kCoin.mid().y ? 3 : -4;
    EXPECT_LE(P().OffAt(corner, dx, dy), 3) << "the coin is not round";
  }
  const int x0 = static_cast<int>(kEmpty.min.x * P().scale) - 2, x1 = static_cast<int>(kEmpty.max().x * P().scale) + 2;
  const int y0 = static_cast<int>((P().screen.y - kEmpty.max().y) * P().scale) - 2;
  const int y1 = static_cast<int>((P().screen.y - kEmpty.min.y) * P().scale) + 2;
  int drawn = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) drawn += P().Off(x, y) > 3;
  EXPECT_EQ(drawn, 0) << "an image filled to 0 left pixels";
}

// A window button's stock badge sits over its top right corner: a dark pill across the top
// edge, with its count in light ink, and nothing of it past the button's right end.
TEST_F(WidgetPicturesTest, AStockBadgeSitsOnItsButtonsTopRightCorner) {
  const Vec2 corner(kBadged.max().x, kBadged.max().y);
  int pill = 0, ink = 0;
  for (float x = corner.x - 120; x < corner.x; x += 2) {
    pill += P().At(Vec2(x, corner.y), 0, -6).luma() < 70;  // just above the top edge
    for (int dy = -10; dy <= 10; ++dy) ink += P().At(Vec2(x, corner.y), 0, dy).luma() > 200;
  }
  EXPECT_GT(pill, 10) << "no dark badge across the top edge";
  EXPECT_GT(ink, 0) << "no count on the badge";
  EXPECT_LE(P().OffAt(Vec2(corner.x, corner.y + 20), 4, 0), 3) << "the badge runs past the button";
  EXPECT_LE(P().OffAt(Vec2(kBadged.min.x + 40, corner.y), 0, -8), 3) << "something drawn over the left end";
}

// Words lie where their alignment puts them in their rect: a left one from the rect's left
// side, a right one to its right side, a long one wrapped into lines no wider than its rect;
// every bit of their ink inside the box the painter reports for them.
TEST_F(WidgetPicturesTest, TextsAreAlignedAndWrappedInTheirRects) {
  struct Case {
    const char* text;
    const Placed* rect;
    int fontSize, lines;
  };
  for (const Case c : {Case{"Left", &kLeft, 40, 1}, Case{"Right", &kRight, 40, 1},
                       Case{"one two three four", &kWrapped, 40, 2}, Case{"Over the world", &kCaption, 48, 1}}) {
    SCOPED_TRACE(c.text);
    const view::PaintStats::Drawn* t = Drawn(c.text);
    ASSERT_NE(t, nullptr);
    const float s = P().scale, x0 = c.rect->min.x * s, x1 = c.rect->max().x * s;
    const float y0 = (P().screen.y - c.rect->max().y) * s, y1 = (P().screen.y - c.rect->min.y) * s;
    const float line = static_cast<float>(c.fontSize) * s;
    EXPECT_GE(t->min.x, x0 - 0.5f) << "wider than its rect";
    EXPECT_LE(t->max.x, x1 + 0.5f) << "wider than its rect";
    EXPECT_NEAR((t->min.y + t->max.y) * 0.5f, (y0 + y1) * 0.5f, 1) << "not centred down its rect";
    const float want = c.rect == &kLeft ? x0 : c.rect == &kRight ? x1 : (x0 + x1) * 0.5f;
    const float got = c.rect == &kLeft ? t->min.x : c.rect == &kRight ? t->max.x : (t->min.x + t->max.x) * 0.5f;
    EXPECT_NEAR(got, want, 1) << "not where its alignment puts it";
    EXPECT_NEAR(t->max.y - t->min.y, line * static_cast<float>(c.lines), 0.5f) << "lines";
    int inside = 0, outside = 0;
    for (int y = static_cast<int>(y0) - 10; y < static_cast<int>(y1) + 10; ++y)
      for (int x = static_cast<int>(x0) - 10; x < static_cast<int>(x1) + 10; ++x) {
        if (P().Pixel(x, y).luma() < 200) continue;  // light ink on its dark plate
        const bool in = x >= t->min.x - 1 && x <= t->max.x + 1 && y >= t->min.y - 1 && y <= t->max.y + 1;
        (in ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 10) << "no ink drawn";
    EXPECT_EQ(outside, 0) << "ink outside the reported box";
  }
}

// A focus ring is hollow, and its faint outer line runs round the ring at one distance, in
// the corners as along the sides.
TEST_F(WidgetPicturesTest, AFocusRingsOuterLineKeepsItsDistanceRoundTheCorners) {
  EXPECT_LE(P().OffAt(kRing.mid()), 3) << "the ring is not hollow";
  const auto outer = [](const Rgb& c) { return c.luma() > 175 && c.b > 150; };  // the light line
  const auto inner = [](const Rgb& c) { return c.r > 200 && c.b < 120; };       // the yellow ring
  // Where along a line of pixels (start, step per unit) each of the two first shows, midway
  // through its run.
  const auto find = [&](Vec2 start, Vec2 step, float& outerAt, float& innerAt) {
    float o0 = -1, o1 = -1, i0 = -1, i1 = -1;
    for (float t = 0; t < 40; t += 0.25f) {
      const Vec2 q = start + step * t;
      const Rgb c = P().Pixel(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)));
      if (outer(c) && i0 < 0) {
        if (o0 < 0) o0 = t;
        o1 = t;
      }
      if (inner(c)) {
        if (i0 < 0) i0 = t;
        i1 = t;
      } else if (i0 >= 0) {
        break;
      }
    }
    outerAt = (o0 + o1) * 0.5f;
    innerAt = (i0 + i1) * 0.5f;
    return o0 >= 0 && i0 >= 0;
  };
  const float s = P().scale;
  const Vec2 topLeft(kRing.min.x * s, (P().screen.y - kRing.max().y) * s);
  float sideOuter = 0, sideInner = 0, cornerOuter = 0, cornerInner = 0;
  ASSERT_TRUE(find(Vec2(topLeft.x - 12, topLeft.y + kRing.size.y * s * 0.5f), Vec2(1, 0), sideOuter, sideInner))
      << "no ring along the left side";
  ASSERT_TRUE(find(topLeft - Vec2(12), Vec2(std::sqrt(0.5f)), cornerOuter, cornerInner)) << "no ring in the corner";
  EXPECT_GT(sideInner - sideOuter, 1.5f) << "the outer line is not outside the ring";
  EXPECT_NEAR(cornerInner - cornerOuter, sideInner - sideOuter, 1.5f)
      << "the outer line comes closer or goes farther in the corner";
}

}  // namespace
}  // namespace fy
