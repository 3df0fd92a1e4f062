#include "scenes/stage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio.h"
#include "engine/font.h"
#include "engine/steps.h"
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/board.h"
#include "scenes/dartFlight.h"
#include "scenes/paint.h"
#include "scenes/screenAnchor.h"
#include "scripts/controllers/Dart.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/dartCallouts.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/controllers/pauseOverlay.h"
#include "scripts/controllers/throwCoach.h"
#include "scripts/layout.h"

namespace game {

namespace {

// A square facing the thrower, `half` from its middle to each side, at depth z, showing the
// picture unlit.
eng::Mesh Quad(eng::Image picture, float half, float z) {
  eng::Mesh m;
  m.texture = std::make_shared<eng::Image>(std::move(picture));
  m.unlit = true;
  const eng::Vec2 corners[] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  for (eng::Vec2 c : corners) {
    eng::Vertex v;
    v.position = {c.x * half, c.y * half, z};
    v.normal = {0, 0, -1};
    v.uv = {(c.x + 1) * 0.5f, (1 - c.y) * 0.5f};
    m.vertices.push_back(v);
  }
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// The wall far behind the board: a soft pool of light around the board fading to the dark of
// the room, past the miss line (z = 10) and with no collider, so a dart that misses the board
// still counts as a miss. A disc of vertex colours, a fan of spokes with the colour linear
// along each, as a radial paint is: it fills the whole screen every frame, and colours alone
// cost a software GPU a fraction of a texture (a 1081 x 2401 phone's browser, aiming at 4x
// CPU with every pixel: 12 % of frames late, 28 % with a painted picture). Its rim is the
// scene's clear colour, which is the room past it.
eng::Mesh WallMesh(float half) {
  constexpr int kSpokes = 96;
  const eng::Vec3 centre(0, 0.06f * half, 0);
  const float radius = 0.8f * half;
  eng::Mesh m;
  m.unlit = true;
  auto add = [&](eng::Vec3 p, uint32_t color) {
    eng::Vertex v;
    v.position = p;
    v.color = color;
    m.vertices.push_back(v);
  };
  add(centre, eng::Rgba(0x1d, 0x35, 0x60));
  for (int i = 0; i < kSpokes; ++i) {
    const float a = glm::two_pi<float>() * float(i) / kSpokes;
    add(centre + eng::Vec3(radius * std::cos(a), radius * std::sin(a), 0), art::kSceneBackdrop);
    m.indices.insert(m.indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % kSpokes)});
  }
  return m;
}

constexpr float kRegionThickness = 0.01f;

// What every stage is made of, made once and kept (and made ahead, in the menus, by
// PrepareStageAhead): the meshes, the dart's sound and the colliders' shapes.
// The dart of a flight colour, in the air or (`landed`) in the board.
eng::MeshRef DartMeshOf(uint32_t flightColor, bool landed = false) {
  static std::vector<std::pair<uint64_t, eng::MeshRef>> made;  // a few flight colours, two looks each
  const uint64_t key = uint64_t(flightColor) << 1 | uint64_t(landed);
  for (const auto& [k, mesh] : made)
    if (k == key) return mesh;
  return made.emplace_back(key, std::make_shared<const eng::Mesh>(DartMesh(flightColor, landed))).second;
}

const eng::ClipRef& DartHitSound() {
  static const eng::ClipRef hit = art::HitSound();
  return hit;
}

// The callouts' sounds, by what a dart did, and the celebrations: each made once, when first
// asked for (the menus make them ahead, one a step).
constexpr art::Result kResults[] = {art::Result::Single, art::Result::Double, art::Result::Treble, art::Result::Bull,
                                    art::Result::Miss,   art::Result::Bust,   art::Result::Ton,    art::Result::Max};
const eng::ClipRef& CalloutSound(art::Result r) {
  static const char* const kNames[] = {"singleAudio", "doubleAudio", "trebleAudio", "bullAudio",
                                       "missAudio",   "bustAudio",   "tonAudio",    "maxAudio"};
  static eng::ClipRef made[std::size(kResults)];
  const size_t i = size_t(r);
  if (!made[i]) made[i] = art::ResultSound(r, kNames[i]);
  return made[i];
}

// The wall stands kWallBehindBoard behind the board, wide enough to fill any screen.
constexpr float kWallBehindBoard = 68;
const eng::MeshRef& Wall() {
  static const eng::MeshRef wall =
      std::make_shared<const eng::Mesh>(WallMesh(3.47f * (kWallBehindBoard + kCameraToBoard) * kViewHalfWidth));
  return wall;
}

// The board's mesh, its picture at the size the screen shows it at; made again for another size.
const eng::MeshRef& BoardMeshOf(int faceSize) {
  static eng::MeshRef mesh;
  if (!mesh || mesh->picture != BoardPicture(faceSize)) mesh = std::make_shared<const eng::Mesh>(BoardMesh(faceSize));
  return mesh;
}

const std::vector<eng::Shape>& RegionShapes() {
  static const std::vector<eng::Shape> shapes = [] {
    std::vector<eng::Shape> all;
    for (const Region& region : BoardRegions()) all.push_back(RegionShape(region, kRegionThickness, kBoardScale));
    return all;
  }();
  return shapes;
}

eng::Prefab DartPrefab(uint32_t flightColor) {
  eng::MeshRef mesh = DartMeshOf(flightColor), landed = DartMeshOf(flightColor, true);
  const eng::ClipRef& hit = DartHitSound();
  return [mesh, landed, hit](eng::Object& o) {
    o.mesh = mesh;
    o.scale = eng::Vec3(kDartScale);
    // The collider is the point: the region that scores is the one the point strikes.
    eng::BodyDesc body;
    body.shape = eng::Shape::Sphere(kDartPointRadius);
    body.mass = kDartMass;
    body.gravity = false;  // a picked-up dart hangs where it is put
    body.kinematic = false;
    body.passThroughGroup = 1;  // darts fly through the darts already in the board
    o.scene().physics().Add(o, body);
    o.Add<eng::AudioSource>().loop = false;
    o.Add<Dart>().hitAudio = hit;
    auto& flight = o.Add<DartFlight>();
    flight.inAir = mesh;
    flight.inBoard = landed;
  };
}

}  // namespace

namespace {

// The camera of every stage (see stage.h): far back at the bull's height, looking straight at
// it. The vertical view keeps the proportions of a 50-degree lens with a 35-degree minimum
// across.
void PlaceCamera(eng::Camera& camera, eng::Vec3 origin, float boardZ) {
  camera.position = origin + eng::Vec3(0, 0, boardZ - kCameraToBoard);
  camera.euler = {0, 0, 0};
  camera.minFovX = glm::degrees(2 * std::atan(kViewHalfWidth));
  camera.fovY = glm::degrees(2 * std::atan(kViewHalfWidth * 1.479f));
  camera.nearPlane = kCameraToBoard - 200;
  camera.farPlane = kCameraToBoard + 200;
}

// The size of the board's picture for the engine's screen: the board is seen from the same
// distance in every scene, so its size on the screen depends on the screen alone.
int BoardTextureSizeNow() {
  if (!eng::Engine::exists()) return 2048;
  const int w = eng::app().screenWidth(), h = eng::app().screenHeight();
  eng::Camera camera;
  PlaceCamera(camera, eng::Vec3(0), 0);
  const float edge = std::fabs(camera.WorldToScreen(eng::Vec3(kBoardRadius * kBoardScale, 0, 0), w, h).x -
                               camera.WorldToScreen(eng::Vec3(0), w, h).x);
  return BoardTextureSize(2 * edge);
}
// The callouts beside the board, wherever the screen's shape puts it: right under its foot (x01),
// or right over its top (Cricket, whose mark board stands under it), never higher than the
// player boxes' foot. Placed when the scene is made and again when the screen's size changes.
class CalloutsBesideBoard : public eng::Component {
 public:
  eng::Object* board = nullptr;
  bool above = false;
  float x = 0, width = layout::kWidth;  // the band they are centred in
  float below = 0;                       // over the board: where they go when there is no room
  std::vector<std::pair<eng::UiText*, float>> lines;  // from the top, each with its height

  void Awake() override { Place(); }
  void Start() override { Place(); }
  void Update() override { Place(); }

  void Replace() {
    w_ = h_ = 0;
    Place();
  }

 private:
  void Place() {
    const eng::Engine& e = eng::app();
    const int w = e.screenWidth(), h = e.screenHeight();
    if (!board || (w == w_ && h == h_) || h <= 0) return;
    w_ = w, h_ = h;
    const eng::Camera& camera = object().scene().camera;
    const float edge = kBoardRadius * 1.02f * kBoardScale * (above ? 1 : -1);
    const eng::Vec3 at = board->position() + eng::Vec3(0, edge, 0);
    const float edgeY = (float(h) - camera.WorldToScreen(at, w, h).y) * layout::kHeight / float(h);
    float total = 0;
    for (auto& [text, height] : lines) total += height;
    const float gap = layout::callouts::kGapBesideBoard;
    float y = above ? edgeY - gap - total : std::min(edgeY + gap, layout::kHeight - total);
    float left = x, across = width;
    // A screen wider for its height (a tablet) leaves no room over the board: the lines go
    // under what stands under it (Cricket's mark board), across the screen.
    if (above && y < layout::callouts::kTopmost) y = below, left = 0, across = layout::kWidth;
    for (auto& [text, height] : lines) {
      text->rect = {left, y, across, height};
      y += height;
    }
  }
  int w_ = 0, h_ = 0;
};

}  // namespace

eng::UiText* AddCalloutLine(eng::Scene& scene, const char* name, float height, eng::StyleRef style) {
  auto& text = scene.Create(name).Add<eng::UiText>();
  text.style = std::move(style);
  auto* beside = scene.Find("dartCallouts")->Get<CalloutsBesideBoard>();
  beside->lines.emplace_back(&text, height);
  beside->Replace();
  return &text;
}

matchFigures& AddFigures(eng::Scene& scene, eng::Rect side1, eng::Rect side2, bool checkout) {
  auto& figures = scene.Create("matchFigures").Add<matchFigures>();
  const auto line = [&](const char* name, eng::Rect rect) {
    auto& text = scene.Create(name).Add<eng::UiText>();
    text.rect = rect;
    text.style = art::FiguresStyle();
    return &text;
  };
  figures.side1Text = line("side1Figures", side1);
  if (side2.w > 0) figures.side2Text = line("side2Figures", side2);
  if (checkout) figures.checkoutText = AddCalloutLine(scene, "checkoutText", layout::callouts::kHintHeight, art::HintStyle());
  return figures;
}

void CalloutsAboveBoard(eng::Scene& scene) {
  auto* beside = scene.Find("dartCallouts")->Get<CalloutsBesideBoard>();
  beside->above = true;
  beside->x = layout::callouts::kAboveBoardX;
  beside->width = layout::callouts::kAboveBoardWidth;
  beside->below = layout::markBoard::kPanel.y + layout::markBoard::kPanel.h + layout::callouts::kGapBesideBoard;
  beside->Replace();
  scene.Find("callText")->Get<eng::UiText>()->style = art::CallStyle("callText", true);
}

void PrepareStageAhead() {
  PaintBoardAhead(BoardTextureSizeNow());
  // Before the screens' music (a match may start a second after the menus), a step each: the
  // meshes, the dart's sound, the regions' shapes, then their colliders (the physics keeps
  // their hulls), two pieces of a region a step (the bulls and the numbers' ring have twenty).
  static eng::Steps steps = [] () -> eng::Steps {
    BoardMeshOf(BoardTextureSizeNow());
    co_await eng::NextStep();
    Wall();
    co_await eng::NextStep();
    for (uint32_t flights : {art::kDartFlights1, art::kDartFlights2})
      for (bool landed : {false, true}) {
        DartMeshOf(flights, landed);
        co_await eng::NextStep();
      }
    DartHitSound();
    co_await eng::NextStep();
    for (art::Result r : kResults) {
      CalloutSound(r);
      co_await eng::NextStep();
    }
    for (size_t i = 0; i < RegionShapes().size(); ++i)
      for (size_t first = 0; first < RegionShapes()[i].hulls.size(); first += 2) {
        eng::Physics::Prepare(RegionShapes()[i], first, 2);
        co_await eng::NextStep();
      }
  }();
  if (!eng::Engine::exists() || steps.Done()) return;
  eng::app().Later(&steps, [] { return steps.Step(); }, eng::Engine::Turn::First);
}

Stage BuildStage(eng::Scene& scene, const char* controllerName, const char* tag, eng::Vec2 shift,
                 float holdPlaneZ) {
  Stage stage;
  stage.holdPlaneZ = holdPlaneZ;
  stage.boardZ = holdPlaneZ + kHoldToBoard;
  const eng::Vec3 origin(shift, 0);
  PlaceCamera(scene.camera, origin, stage.boardZ);
  scene.camera.clearColor = art::kSceneBackdrop;
  scene.lightDirection = {0.35f, -0.45f, 1.0f};
  scene.physics().SetGravity({0, -kGravity, 0});

  eng::Object& wall = scene.Create("wall");
  wall.mesh = Wall();
  wall.SetPosition(origin + eng::Vec3(0, 0, stage.boardZ + kWallBehindBoard));

  // The board: one visible object, and one static collider per region name.
  eng::Object& board = scene.Create("board");
  board.mesh = BoardMeshOf(BoardTextureSizeNow());
  board.scale = eng::Vec3(kBoardScale);
  board.SetPosition(origin + eng::Vec3(0, 0, stage.boardZ));
  for (size_t i = 0; i < BoardRegions().size(); ++i) {
    eng::Object& o = scene.Create(BoardRegions()[i].name);
    o.SetPosition(board.position());
    eng::BodyDesc desc;
    desc.shape = RegionShapes()[i];
    desc.mass = 0;
    scene.physics().Add(o, desc);
  }

  // What the game says of each dart and turn, and the coach for a new player.
  const auto screenText = [&](const char* name, eng::Rect rect, eng::StyleRef style) {
    auto& text = scene.Create(name).Add<eng::UiText>();
    text.rect = rect;
    text.style = std::move(style);
    return &text;
  };
  eng::Object& calloutsObject = scene.Create("dartCallouts");
  auto& callouts = calloutsObject.Add<dartCallouts>();
  calloutsObject.Add<eng::AudioSource>().loop = false;
  callouts.callText = screenText("callText", layout::callouts::kCall, art::CallStyle());
  callouts.turnText = screenText("turnText", layout::callouts::kTurn, art::TurnStyle());
  callouts.celebrateText = screenText("celebrateText", layout::callouts::kCelebrate, art::CelebrateStyle());
  // In front of the board, behind the darts held (z = -15) and the markers.
  callouts.celebrateBurst = &AddScreenPanel(scene, "celebrateBurst", layout::callouts::kBurst, stage.boardZ - 3,
                                            [](eng::Vec2 scale) { return art::CelebrationBurst(scale); });
  using R = art::Result;
  callouts.singleAudio = CalloutSound(R::Single), callouts.doubleAudio = CalloutSound(R::Double);
  callouts.trebleAudio = CalloutSound(R::Treble), callouts.bullAudio = CalloutSound(R::Bull);
  callouts.missAudio = CalloutSound(R::Miss), callouts.bustAudio = CalloutSound(R::Bust);
  callouts.tonAudio = CalloutSound(R::Ton), callouts.maxAudio = CalloutSound(R::Max);
  auto& beside = calloutsObject.Add<CalloutsBesideBoard>();
  beside.board = &board;
  beside.lines = {{callouts.callText, layout::callouts::kCallHeight}, {callouts.turnText, layout::callouts::kTurnHeight}};
  beside.Replace();
  scene.Create("throwCoach").Add<throwCoach>().coachText = screenText("coachText", layout::callouts::kCoach, art::CoachStyle());

  scene.Create("matchStats").Add<matchStats>();

  stage.controller = &scene.Create(controllerName);
  stage.controller->tag = tag;
  scene.Create("GameController").Add<GameController>();

  // Markers: the darts still in hand, in a row at the top left.
  static const auto markerMesh = std::make_shared<const eng::Mesh>(MarkerMesh());
  for (int i = 0; i < 3; ++i) {
    eng::Object& m = scene.Create("t" + std::to_string(i + 1));
    m.mesh = markerMesh;
    // 48 reference pixels across (the marker is 40 mm wide).
    auto& anchor = m.Add<ScreenAnchor>();
    anchor.point = layout::markers::kPoints[i];
    m.scale = eng::Vec3(48 * WorldPerReferencePixel(anchor.planeZ - scene.camera.position.z) / 0.040f);
  }
  for (int i = 0; i < 3; ++i) stage.markers[size_t(i)] = scene.Find("t" + std::to_string(i + 1));

  stage.pausePopUp = &scene.Create("PausePopUp");
  auto& overlay = stage.pausePopUp->Add<pauseOverlay>();
  overlay.picture = art::PausePicture("PausePopUp");
  overlay.resumeBtn = art::ResumeButton();
  overlay.restartBtn = art::RestartOverlayButton();
  overlay.menuBtn = art::MenuOverlayButton();
  overlay.resumeRect = art::kPauseResume;
  overlay.restartRect = art::kPauseRestart;
  overlay.menuRect = art::kPauseMenu;
  stage.pausePopUp->SetActive(false);

  stage.dart = DartPrefab(art::kDartFlights1);
  stage.dart2 = DartPrefab(art::kDartFlights2);
  return stage;
}

eng::Object& AddScoreLabel(eng::Scene& scene, const char* field, eng::Vec2 referencePoint, float letterPixels) {
  eng::Object& o = scene.Create(field);
  auto& anchor = o.Add<ScreenAnchor>();
  anchor.point = referencePoint;
  auto& label = o.Add<eng::TextLabel>();
  label.field = field;
  label.height = letterPixels * WorldPerReferencePixel(anchor.planeZ - scene.camera.position.z);
  label.color = art::kScoreText;
  return o;
}

namespace {

// Paints a panel's picture for the screen's size, again whenever that size changes (a phone's
// browser bar coming and going), so that its letters are never stretched.
class PanelPicture : public eng::Component {
 public:
  std::function<eng::Image(eng::Vec2 scale)> paint;

  void Awake() override { Repaint(); }
  void Update() override { Repaint(); }

 private:
  // For a new screen size, and once the whole font has come if a name's letters were drawn
  // as placeholders for want of it (the browser build).
  void Repaint() {
    const eng::Engine& e = eng::app();
    const eng::Vec2 scale(float(e.screenWidth()) / layout::kWidth, float(e.screenHeight()) / layout::kHeight);
    const bool fontCame = lacksFont_ && !eng::FullFontBytes().empty();
    if ((scale == scale_ && !fontCame) || !paint) return;
    scale_ = scale;
    const int missed = eng::GlyphsDrawnWithoutFullFont();
    object().mesh = std::make_shared<const eng::Mesh>(Quad(paint(scale), 0.5f, 0));
    lacksFont_ = eng::GlyphsDrawnWithoutFullFont() != missed;
  }
  eng::Vec2 scale_{0};
  bool lacksFont_ = false;
};

}  // namespace

eng::Object& AddScreenPanel(eng::Scene& scene, const char* name, eng::Rect rect, float planeZ,
                            std::function<eng::Image(eng::Vec2 scale)> paint) {
  eng::Object& o = scene.Create(name);
  o.Add<PanelPicture>().paint = std::move(paint);
  auto& anchor = o.Add<ScreenAnchor>();
  anchor.point = layout::Centre(rect);
  anchor.size = {rect.w, rect.h};
  anchor.planeZ = planeZ;
  anchor.Place();
  return o;
}

}  // namespace game
