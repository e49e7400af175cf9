#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdsClient.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/RoutineScheduler.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/input/Input.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"

namespace platform {

class Component;
class EventSystem;

// Owns the scene objects and the platform services, and runs the frame.
//
// Frame order (frame()):
//   1. input: the backend's events become this frame's touches; then the
//      answers of finished HTTP exchanges reach their callbacks
//   2. event system: pointer down selects a widget, up over it clicks it
//   3. fixed steps (0..n): fixedUpdate of started components, physics step,
//      contacts dispatched to both objects
//   4. pending start steps
//   5. update of every enabled, started component of active objects
//   6. routines whose wait is over
//   7. end of frame: deferred destroys, then a pending scene load
// Rendering is the backend's, after frame() returns.
//
// Not thread-safe: everything runs on the main thread. Objects and components
// must not be created or destroyed from other threads.
class Engine {
 public:
  Engine();
  // The same with its canvas set (setCanvasSize).
  explicit Engine(Vec2 canvasSize);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return scenes_; }
  TemplateStore& templates() { return templates_; }
  RoutineScheduler& routines() { return routines_; }
  PhysicsWorld& physics() { return *physics_; }
  Audio& audio() { return audio_; }
  EventSystem& eventSystem() { return *eventSystem_; }
  // The advertising client; a NoAdsClient unless the front end sets another.
  AdsClient& ads() { return *ads_; }
  void setAds(std::unique_ptr<AdsClient> client);
  // HTTP off the frame; an OfflineHttpClient unless the front end sets
  // another. Replacing it drops every exchange under way.
  HttpClient& http() { return *http_; }
  void setHttp(std::unique_ptr<HttpClient> client);

  // Window size in pixels, as the front end last gave it; until it gives one,
  // the canvas's own size (what a headless run shows). A size under one pixel
  // either way (a minimised window reports 0 x 0) keeps the last one: nothing
  // can be shown or touched there, and a recorded run must never carry it.
  Vec2 screenSize() const { return screenGiven_ ? screenSize_ : canvasSize_; }
  void setScreenSize(Vec2 pixels) {
    if (!(pixels.x >= 1.0f && pixels.y >= 1.0f)) return;
    screenSize_ = pixels;
    screenGiven_ = true;
  }
  // The application's layout canvas in reference pixels: widgets are placed
  // on it, and it is scaled to the window keeping its aspect. 0 x 0 (the
  // default) is no canvas: widgets are placed in window pixels.
  Vec2 canvasSize() const { return canvasSize_; }
  void setCanvasSize(Vec2 referencePixels) { canvasSize_ = referencePixels; }
  // The canvas's mapping onto the window as it is now.
  CanvasScaler canvas() const { return {canvasSize_, screenSize()}; }

  // Creates an empty object in the scene (at the root, or under parent).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Deep copy of a template (or of any object) into the scene; its creation
  // steps run before this returns, its start steps before its first frame.
  // For a template that recycles its instances, an instance destroyed
  // earlier in the scene is made that copy again in place (same effect, no
  // allocation); handles to its former life answer nullptr.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Makes copies of a template that recycles its instances ahead of need,
  // until count of them wait on its shelf (at most the shelf's size), so
  // that instantiate() allocates nothing until they run out: a run's start
  // fills the shelves of its shapes, balls and effects. Each copy is what
  // clone() makes, its components' buffers set aside (reserveAhead); nothing
  // in the scene changes. The shelves empty at every scene load.
  void prefill(const GameObject& original, std::size_t count);
  // Room for count routines waiting at once, their frames included
  // (RoutineFramePool::reserve), so that starting them allocates nothing.
  void reserveRoutines(std::size_t count);
  // Removes the object and its children at the end of the frame.
  void destroy(GameObject& object);
  // A root object by name, or a path below it ("Canvas/revivePanel").
  GameObject* find(std::string_view path);
  const GameObject* find(std::string_view path) const;
  // The scene's root objects; only a mutable engine hands them out.
  const std::vector<std::unique_ptr<GameObject>>& roots() { return roots_; }
  // Every object of the scene (active or not), depth first.
  void forEachObject(const std::function<void(GameObject&)>& visit);
  void forEachObject(const std::function<void(const GameObject&)>& visit) const;

  // Called for each object about to be removed at the end of a frame (and at
  // a scene load), before it dies; diagnostics and bots watch with it.
  using DestroyObserver = std::function<void(const GameObject&)>;
  void setDestroyObserver(DestroyObserver observer) { destroyObserver_ = std::move(observer); }

  // Loads the scene now (before the first frame) instead of at a frame's end.
  void loadSceneNow(int buildIndex);
  // Ends every object and routine of the scene now, loading nothing (tests
  // and shutdown: destructors that save run while their storage is there).
  void unloadScene() { clearScene(); }
  // One frame of the given real duration in seconds.
  void frame(float realDeltaTime);
  // Wall-clock seconds the last frame spent in its fixed steps (physics and
  // fixedUpdate), so a front end can split its frame time for statistics.
  double lastFixedStepSeconds() const { return lastFixedStepSeconds_; }
  // Whether anything draws this engine's scene (on by default). A headless
  // run switches it off; the updates of components that only feed the
  // picture (Component::updateOnlyDraws: trails) are then skipped. Nothing
  // the game records may depend on it.
  bool drawing() const { return drawing_; }
  void setDrawing(bool on) { drawing_ = on; }

  // Called by GameObject and Component.
  void awaken(Component& component);
  void queueStart(Component& component);
  void wake(GameObject& object);
  void adopt(GameObject& object);

 private:
  void adoptTree(GameObject& object);
  void runFixedStep();
  void runPendingStarts();
  void runUpdates();
  // Depth first, parents before children, components in order.
  void fixedUpdateTree(GameObject& object);
  void updateTree(GameObject& object);
  void endOfFrame();
  void destroyNow(std::unique_ptr<GameObject> object);
  // A destroyed instance of a recycling template, kept switched off and out
  // of the scene; its components live on until it is renewed.
  void park(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> takeParked(const GameObject& original);
  void clearScene();
  void buildScene(int buildIndex);

  Time time_;
  Input input_;
  SceneManager scenes_;
  TemplateStore templates_;
  RoutineScheduler routines_{time_};
  std::unique_ptr<PhysicsWorld> physics_;
  Audio audio_;
  std::unique_ptr<EventSystem> eventSystem_;
  // Before roots_: the scene's ads, which may use the client, die first.
  std::unique_ptr<AdsClient> ads_;
  // Likewise: HttpCalls held by scene objects go before the client.
  std::unique_ptr<HttpClient> http_;
  Vec2 canvasSize_;
  Vec2 screenSize_;
  bool screenGiven_ = false;
  DestroyObserver destroyObserver_;
  double lastFixedStepSeconds_ = 0.0;
  bool drawing_ = true;

  std::vector<std::unique_ptr<GameObject>> roots_;
  // Components waiting for their start step, with their object's handle.
  std::vector<std::pair<Handle<GameObject>, Component*>> pendingStart_;
  std::vector<std::pair<Handle<GameObject>, Component*>> starting_;  // the pass under way
  std::vector<std::unique_ptr<GameObject>> doomed_;  // end of frame: the objects to remove
  // Roots removed in one frame without growing doomed_: a cleared field.
  static constexpr std::size_t kReservedDoomed = 256;
  // Destroyed instances waiting for reuse, by their template; emptied with the scene.
  std::unordered_map<const GameObject*, std::vector<std::unique_ptr<GameObject>>> parked_;
  bool destroyQueued_ = false;
  // Creation steps of a scene being built wait until all its objects exist.
  bool building_ = false;
  std::vector<std::pair<Handle<GameObject>, Component*>> pendingAwake_;
};

}  // namespace platform
