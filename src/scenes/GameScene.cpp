#include "scenes/GameScene.hpp"

#include <string>
#include <utility>
#include <vector>

#include "display/EdgeTint.hpp"
#include "display/ForceCameraRatio.hpp"
#include "display/ReferenceCanvas.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "run/RunBest.hpp"
#include "run/RunEnd.hpp"
#include "run/UnboughtShooter.hpp"
#include "scenes/BallTemplates.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "scenes/FieldLayout.hpp"
#include "scenes/GameFlow.hpp"
#include "scenes/Palette.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "shapes/Shape.hpp"
#include "shooting/AimGuide.hpp"
#include "shooting/KeyAim.hpp"
#include "shooting/PlayerController.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "sound/RunSounds.hpp"
#include "sound/SoundRecipes.hpp"
#include "spawn/DeployShapes.hpp"
#include "spawn/RunPools.hpp"
#include "state/CollisionLayers.hpp"
#include "state/GameState.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Sprite;
using Layers = game::CollisionLayers;

namespace {

// A static box collider with a picture of the same size.
GameObject& box(Engine& e, const char* name, const char* tag, int layer, platform::Vec2 centre,
                platform::Vec2 size, Color color, int order = 0) {
  GameObject& o = e.createObject(name);
  o.setTag(tag);
  o.setLayer(layer);
  o.setPosition({centre.x, centre.y, 0.0f});
  o.addComponent<platform::Rigidbody2D>().bodyType = platform::Rigidbody2D::BodyType::Static;
  o.addComponent<platform::BoxCollider2D>().size = size;
  auto& r = o.addComponent<platform::SpriteRenderer>();
  r.sprite = Sprite::roundedBox(name, size, 0.0f);
  r.color = color;
  r.sortingOrder = order;
  return o;
}

GameObject& muzzle(Engine& e, const char* name, float x, float radius, Color color) {
  GameObject& o = e.createObject(name);
  o.setPosition({x, FieldLayout::kMuzzleY, 0.0f});
  auto& r = o.addComponent<platform::SpriteRenderer>();
  r.sprite = Sprite::circle(name, radius, radius * 0.3f);
  r.color = color;
  r.sortingOrder = 7;
  // A soft halo marks where the balls come from.
  GameObject& halo = e.createObject("halo", &o);
  auto& h = halo.addComponent<platform::SpriteRenderer>();
  h.sprite = Sprite::circle("halo", radius * 1.7f, 0.0f);
  h.color = color.withAlpha(0.12f);
  h.sortingOrder = 6;
  return o;
}

// A screen overlay whose colour the shooter flashes. Its own full-screen
// image only carries the colour; EdgeTint shows it on the bands given, each
// {centre, size, weight} in canvas pixels, so a flash tints part of the view.
struct Band {
  platform::Vec2 centre, size;
  float weight;
};

platform::Image* overlay(Engine& e, const char* name, int order, const std::vector<Band>& bands) {
  GameObject& o = e.createObject(name);
  auto& w = o.addComponent<platform::Widget>();
  w.center = game::ReferenceCanvas::kFull.center;
  w.size = game::ReferenceCanvas::kFull.size;
  w.order = order;
  auto& image = o.addComponent<platform::Image>();
  image.color = Color::transparent();
  image.setEnabled(false);
  auto& tint = o.addComponent<game::EdgeTint>();
  tint.carrier = &image;
  int n = 0;
  for (const Band& b : bands) {
    GameObject& part = e.createObject(std::string(name) + "Band" + std::to_string(n++), &o);
    auto& pw = part.addComponent<platform::Widget>();
    pw.center = b.centre;
    pw.size = b.size;
    pw.order = order;
    auto& pi = part.addComponent<platform::Image>();
    pi.color = Color::transparent();
    tint.parts.push_back({&pi, b.weight});
  }
  return &image;
}

// Canvas y of a world height in the game camera, which spans the canvas's height.
constexpr float canvasY(float worldY) {
  return (worldY - (FieldLayout::kCameraY - FieldLayout::kCameraHalfHeight)) *
         game::ReferenceCanvas::kSize.y / (2.0f * FieldLayout::kCameraHalfHeight);
}

// A frame around the screen's edges: a strong outer ring and a softer inner one.
std::vector<Band> edgeFrame() {
  constexpr platform::Vec2 s = game::ReferenceCanvas::kSize, c = game::ReferenceCanvas::kCenter;
  return {
      {{c.x, 8.0f}, {s.x, 16.0f}, 3.0f},          {{c.x, s.y - 8.0f}, {s.x, 16.0f}, 3.0f},
      {{8.0f, c.y}, {16.0f, s.y - 32.0f}, 3.0f},  {{s.x - 8.0f, c.y}, {16.0f, s.y - 32.0f}, 3.0f},
      {{c.x, 27.0f}, {s.x - 32.0f, 22.0f}, 1.4f}, {{c.x, s.y - 27.0f}, {s.x - 32.0f, 22.0f}, 1.4f},
      {{27.0f, c.y}, {22.0f, s.y - 76.0f}, 1.4f}, {{s.x - 27.0f, c.y}, {22.0f, s.y - 76.0f}, 1.4f},
  };
}

// The field: its floor tint, walls, ceiling, the collector and the danger
// line. Answers the danger line's glow, which flashes when shapes come low.
platform::SpriteRenderer& buildField(Engine& e) {
  GameObject& field = e.createObject("field");
  auto& fr = field.addComponent<platform::SpriteRenderer>();
  fr.sprite = Sprite::roundedBox(
      "field", {2 * FieldLayout::kWallX, FieldLayout::kCeilingY - FieldLayout::kCollectorY}, 0.0f);
  fr.color = Palette::kField;
  fr.sortingOrder = -10;
  field.setPosition({0.0f, (FieldLayout::kCeilingY + FieldLayout::kCollectorY) * 0.5f, 1.0f});

  const float wallH = FieldLayout::kCeilingY - FieldLayout::kCollectorY + 1.0f;
  const float wallY = (FieldLayout::kCeilingY + FieldLayout::kCollectorY) * 0.5f;
  box(e, "wallLeft", "wall", 0, {-FieldLayout::kWallX - 0.25f, wallY}, {0.5f, wallH},
      Palette::kWall);
  box(e, "wallRight", "wall", 0, {FieldLayout::kWallX + 0.25f, wallY}, {0.5f, wallH},
      Palette::kWall);
  box(e, "ceiling", "wall", 0, {0.0f, FieldLayout::kCeilingY + 0.25f},
      {2 * FieldLayout::kWallX + 1.0f, 0.5f}, Palette::kWall);
  GameObject& collector = box(e, "collector", "brick", Layers::kCollectorLayer,
                              {0.0f, FieldLayout::kCollectorY - 0.25f},
                              {2 * FieldLayout::kWallX + 1.0f, 0.5f}, Palette::kWall);
  // A ball boxed in by shapes with nowhere free to go comes home from there.
  collector.getComponent<platform::BoxCollider2D>()->ballHome = true;
  GameObject& danger =
      box(e, "dangerLine", "redLine", Layers::kDangerLayer, {0.0f, FieldLayout::kDangerY},
          {2 * FieldLayout::kWallX, 0.04f}, Color{1.0f, 0.25f, 0.3f, 0.35f}, 2);
  // A trigger: shapes moved by their transforms must still touch it.
  danger.getComponent<platform::BoxCollider2D>()->isTrigger = true;
  // The bright copy that flashes when shapes come low.
  GameObject& glow = e.createObject("dangerGlow", &danger);
  auto& gr = glow.addComponent<platform::SpriteRenderer>();
  gr.sprite = Sprite::roundedBox("dangerGlow", {2 * FieldLayout::kWallX, 0.1f}, 0.05f);
  gr.color = Color::transparent();
  gr.sortingOrder = 3;
  e.physics().ignoreLayerCollision(Layers::kDangerLayer, Layers::kBallLayer, true);
  e.physics().ignoreLayerCollision(Layers::kCollectorLayer, Layers::kShapeLayer, true);
  return gr;
}

struct Shooters {
  GameObject* player;  // the main shooter's muzzle
  GameObject* left;
  GameObject* right;
  GameObject* aim;  // carries the aim line
};

// The three muzzles (the side ones dim with a "+" until bought) and the aim line.
Shooters buildShooters(Engine& e) {
  GameObject& player = muzzle(e, "player", 0.0f, 0.16f, Palette::kShooter);
  GameObject& left = muzzle(e, "playerLeft", -FieldLayout::kSideMuzzleX, 0.11f, Palette::kShooter);
  GameObject& right = muzzle(e, "playerRight", FieldLayout::kSideMuzzleX, 0.11f, Palette::kShooter);
  // Side shooters not bought yet show dim, with a "+": the shop sells them.
  auto& u = game::gameState().UpgradeMenu;
  for (auto [muzzleObject, level] :
       {std::pair{&left, &u.leftNumberBallsLevel}, std::pair{&right, &u.rightNumberBallsLevel}}) {
    GameObject& plus = e.createObject("plus", muzzleObject);
    auto& t = plus.addComponent<platform::TextMesh>();
    t.text = "+";
    t.height = 0.16f;
    t.color = Palette::kShooter.withAlpha(0.8f);
    t.sortingOrder = 8;
    muzzleObject->addComponent<game::UnboughtShooter>().level = level;
  }
  GameObject& aim = e.createObject("aimLine");
  aim.setPosition(player.position());
  auto& line = aim.addComponent<platform::LineRenderer>();
  line.points = {{0.25f, 0.0f}, {3.6f, 0.0f}};
  line.width = 0.035f;
  line.dash = 0.12f;
  line.startColor = Color{1, 1, 1, 0.7f};
  line.endColor = Color{1, 1, 1, 0.15f};
  return {&player, &left, &right, &aim};
}

struct Overlays {
  platform::Image* damage;
  platform::Image* red;
  platform::Image* yellow;
  platform::Image* blue;
};

// Overlays above the field. The warning tints the danger zone, strongest at
// the danger line and fading up to the warning height; the power-ups tint the
// screen's edges.
Overlays buildOverlays(Engine& e) {
  const float lineY = canvasY(FieldLayout::kDangerY), warnY = canvasY(game::Shape::kWarningHeight);
  const float fieldW = 2.0f * FieldLayout::kWallX * game::ReferenceCanvas::kSize.y /
                       (2.0f * FieldLayout::kCameraHalfHeight);
  const float step = (warnY - lineY) / 3.0f;
  const float midX = game::ReferenceCanvas::kCenter.x;
  platform::Image* damage = overlay(e, "damageImage", 50,
                                    {{{midX, lineY + step * 0.5f}, {fieldW, step}, 3.0f},
                                     {{midX, lineY + step * 1.5f}, {fieldW, step}, 1.7f},
                                     {{midX, lineY + step * 2.5f}, {fieldW, step}, 0.7f}});
  platform::Image* red = overlay(e, "redImage", 51, edgeFrame());
  platform::Image* yellow = overlay(e, "yellowImage", 52, edgeFrame());
  platform::Image* blue = overlay(e, "blueImage", 53, edgeFrame());
  return {damage, red, yellow, blue};
}

// The camera object, which carries the three shooters, the coin sound, the
// key aim and the aim guide with its contact marker.
GameObject& buildCamera(Engine& e, const game::Settings& settings, const Shooters& shooters,
                        const Overlays& overlays, platform::SpriteRenderer& dangerGlow) {
  platform::TemplateStore& store = e.templates();
  GameObject& cam = e.createObject("Main Camera");
  // Raised and widened a little from the field's centre so that the top strip
  // of the window is free for the head-up display.
  cam.setPosition({0.0f, FieldLayout::kCameraY, -10.0f});
  auto& camera = cam.addComponent<platform::Camera>();
  camera.orthographicSize = FieldLayout::kCameraHalfHeight;
  camera.clearColor = Palette::kBackground;
  cam.addComponent<game::ForceCameraRatio>().ratio = game::ReferenceCanvas::kSize;
  auto& coin = cam.addComponent<platform::AudioSource>();
  coin.clip = game::SoundRecipes::clip(game::SoundCue::Coin);
  coin.volume = game::SoundRecipes::volume(game::SoundCue::Coin);
  auto& target = cam.addComponent<game::Target>();
  target.player = shooters.player;
  target.lineRenderer = shooters.aim;
  target.damageImage = overlays.damage;
  target.redImage = overlays.red;
  target.yellowImage = overlays.yellow;
  target.blueImage = overlays.blue;
  target.line = &dangerGlow;
  target.flashColour = Color{1.0f, 0.0f, 0.0f, 0.1f};
  target.lineColour = Color{1.0f, 0.3f, 0.35f, 1.0f};
  if (settings.reduceMotion) {
    // Softer flashes: the same colours at half strength.
    for (Color* c : {&target.flashColour, &target.redFade, &target.yellowFade, &target.blueFade})
      *c = c->withAlpha(c->a * 0.5f);
  }
  for (int i = 0; i < BallTemplates::kSkins; ++i) {
    target.ballsColours[i] = BallTemplates::ball(store, i);
    target.powerBalls[i] = BallTemplates::powerBall(store, i);
  }
  target.fireBall = BallTemplates::powerBall(store, 1);
  auto& tl = cam.addComponent<game::TargetLeft>();
  tl.player = shooters.left;
  tl.ball = target.ballsColours[0];
  auto& tr = cam.addComponent<game::TargetRight>();
  tr.player = shooters.right;
  tr.ball = target.ballsColours[0];
  cam.addComponent<game::KeyAim>().muzzle = shooters.player;
  auto& guide = cam.addComponent<game::AimGuide>();
  guide.line = shooters.aim->getComponent<platform::LineRenderer>();
  guide.muzzle = shooters.player;
  guide.on = settings.aimGuide;
  GameObject& ghost = e.createObject("aimContact");
  auto& gh = ghost.addComponent<platform::SpriteRenderer>();
  gh.sprite = Sprite::circle("aimContact", FieldLayout::kBallRadius, 0.0f);
  gh.color = Color{1, 1, 1, 0.3f};
  gh.sortingOrder = 5;
  ghost.setActive(false);
  guide.marker = &ghost;
  return cam;
}

// Sounds for what the run only records in the game-wide state.
void buildRunSounds(Engine& e, platform::SpriteRenderer& dangerGlow) {
  GameObject& sounds = e.createObject("RunSounds");
  auto& rs = sounds.addComponent<game::RunSounds>();
  rs.dangerGlow = &dangerGlow;
  rs.revivePanel = e.find("reviveCanvas/revivePanel");
  if (const game::RunEnd* end = game::RunEnd::of(e)) rs.gameOverPanel = end->panel;
  if (GameObject* record = e.find("RunBest")) rs.best = record->getComponent<game::RunBest>();
}

// The spawner with the shape and explosion templates it copies.
void buildSpawner(Engine& e) {
  platform::TemplateStore& store = e.templates();
  GameObject& spawner = e.createObject("DeployShapes");
  auto& d = spawner.addComponent<game::DeployShapes>();
  d.Square = ShapeTemplates::get(store, "Square");
  d.SquareMoney = ShapeTemplates::get(store, "SquareMoney");
  d.Circle = ShapeTemplates::get(store, "Circle");
  d.Diamond = ShapeTemplates::get(store, "Diamond");
  d.Triangle1 = ShapeTemplates::get(store, "Triangle1");
  d.Triangle2 = ShapeTemplates::get(store, "Triangle2");
  d.Triangle3 = ShapeTemplates::get(store, "Triangle3");
  d.Triangle4 = ShapeTemplates::get(store, "Triangle4");
  d.LargeCircle = ShapeTemplates::get(store, "LargeCircle");
  d.LargeSquare = ShapeTemplates::get(store, "LargeSquare");
  d.Hexagon = ShapeTemplates::get(store, "Hexagon");
  d.Pentagon = ShapeTemplates::get(store, "Pentagon");
  d.powerBall = ShapeTemplates::get(store, "powerBall");
  d.freeze = ShapeTemplates::get(store, "freeze");
  d.speed = ShapeTemplates::get(store, "speed");
  d.normalCircle = ShapeTemplates::get(store, "normalCircle");
  for (int i = 0; i < ExplosionTemplates::kCount; ++i) {
    d.explosions[i] = ExplosionTemplates::small(store, i);
    d.largeExplosions[i] = ExplosionTemplates::large(store, i);
  }
  spawner.addComponent<game::RunPools>().spawner = &d;
}

}  // namespace

void GameScene::build(Engine& e) {
  platform::TemplateStore& store = e.templates();
  ShapeTemplates::ensure(store);
  BallTemplates::ensure(store);
  game::Player& profile = GameFlow::profile(e);
  const game::Settings& settings = game::SaveSystem::settings();
  // Reduce motion: no particle bursts (the templates are shared by every
  // run, so set them either way).
  ExplosionTemplates::showBursts(store, !settings.reduceMotion);

  platform::SpriteRenderer& dangerGlow = buildField(e);
  const Shooters shooters = buildShooters(e);
  const Overlays overlays = buildOverlays(e);
  GameObject& cam = buildCamera(e, settings, shooters, overlays, dangerGlow);
  GameFlow::build(e, cam, profile, settings.leftHanded);
  buildRunSounds(e, dangerGlow);
  GameObject& stats = e.createObject("PlayerController");
  stats.addComponent<game::PlayerController>();
  buildSpawner(e);
}

}  // namespace scenes
