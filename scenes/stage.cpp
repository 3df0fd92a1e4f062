#include "scenes/stage.h"

#include "engine/audio.h"
#include "engine/text.h"
#include "scenes/art.h"
#include "scenes/board.h"
#include "scenes/screenAnchor.h"
#include "scripts/Dart.h"
#include "scripts/GameController.h"
#include "scripts/pauseOverlay.h"

namespace game {

namespace {

eng::Prefab DartPrefab(uint32_t flightColor) {
  auto mesh = std::make_shared<const eng::Mesh>(DartMesh(flightColor));
  auto hit = art::HitSound();
  return [mesh, hit](eng::Object& o) {
    o.mesh = mesh;
    o.scale = eng::Vec3(kDartScale);
    // The collider is the point: the region that scores is the one the point strikes.
    eng::BodyDesc body;
    body.shape = eng::Shape::Sphere(kDartPointRadius);
    body.mass = kDartMass;
    body.gravity = false;  // a picked-up dart hangs where it is put
    body.kinematic = false;
    o.scene().physics().Add(o, body);
    o.Add<eng::AudioSource>().loop = false;
    o.Add<Dart>().hitAudio = hit;
  };
}

}  // namespace

Stage BuildStage(eng::Scene& scene, const char* controllerName, const char* tag) {
  Stage stage;
  scene.camera.position = {0, 5, -68};
  scene.camera.euler = {4.5f, 0, 0};  // a little from above, so darts in the board show their length
  scene.camera.fovY = 50;
  scene.camera.minFovX = 35;
  scene.camera.nearPlane = 1;
  scene.camera.farPlane = 400;
  scene.camera.clearColor = art::kSceneBackdrop;
  scene.lightDirection = {0.35f, -0.45f, 1.0f};

  // The board: one visible object, and one static collider per region name.
  static const auto boardMesh = std::make_shared<const eng::Mesh>(BoardMesh());
  eng::Object& board = scene.Create("board");
  board.mesh = boardMesh;
  board.scale = eng::Vec3(kBoardScale);
  board.SetPosition({0, 0, kBoardZ});
  for (const Region& region : BoardRegions()) {
    eng::Object& o = scene.Create(region.name);
    o.SetPosition({0, 0, kBoardZ});
    eng::BodyDesc desc;
    desc.shape = RegionShape(region, 0.01f, kBoardScale);
    desc.mass = 0;
    scene.physics().Add(o, desc);
  }

  stage.controller = &scene.Create(controllerName);
  stage.controller->tag = tag;
  scene.Create("GameController").Add<GameController>();

  // Markers: the darts still in hand, in a row at the top left.
  static const auto markerMesh = std::make_shared<const eng::Mesh>(MarkerMesh());
  for (int i = 0; i < 3; ++i) {
    eng::Object& m = scene.Create("t" + std::to_string(i + 1));
    m.mesh = markerMesh;
    m.scale = eng::Vec3(kBoardScale * 0.6f);
    auto& anchor = m.Add<ScreenAnchor>();
    anchor.point = {70.0f + 70.0f * float(i), 260};
    anchor.planeZ = -20;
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

eng::Object& AddScoreLabel(eng::Scene& scene, const char* field, eng::Vec2 referencePoint, float height) {
  eng::Object& o = scene.Create(field);
  auto& label = o.Add<eng::TextLabel>();
  label.field = field;
  label.height = height;
  label.color = art::kScoreText;
  auto& anchor = o.Add<ScreenAnchor>();
  anchor.point = referencePoint;
  anchor.planeZ = -20;
  return o;
}

}  // namespace game
