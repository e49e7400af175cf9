#include "platform/core/Engine.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>

#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/OfflineHttpClient.hpp"
#include "platform/ui/EventSystem.hpp"

namespace platform {
namespace {

void forEachInTree(GameObject& object, const std::function<void(GameObject&)>& visit) {
  visit(object);
  for (const auto& child : object.children()) forEachInTree(*child, visit);
}

// Object is GameObject or const GameObject, so the const and mutable lookups
// share one walk. The index loop sees children a visitor adds on the way.
template <typename Object, typename Visit>
void walkDepthFirst(Object& object, const Visit& visit) {
  visit(object);
  const auto& children = object.children();
  for (std::size_t i = 0; i < children.size(); ++i) walkDepthFirst<Object>(*children[i], visit);
}

template <typename Object>
Object* findAmong(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots) {
    Object& object = *root;
    if (object.destroyPending() || object.name() != rootName) continue;
    if (slash == std::string_view::npos) return &object;
    if (Object* found = object.find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace

Engine::Engine()
    : physics_(std::make_unique<PhysicsWorld>()),
      eventSystem_(std::make_unique<EventSystem>(*this)),
      ads_(std::make_unique<NoAdsClient>()),
      http_(std::make_unique<OfflineHttpClient>()) {
  doomed_.reserve(kReservedDoomed);
}

Engine::Engine(Vec2 canvasSize) : Engine() { canvasSize_ = canvasSize; }

Engine::~Engine() { clearScene(); }

void Engine::setAds(std::unique_ptr<AdsClient> client) {
  ads_ = client ? std::move(client) : std::make_unique<NoAdsClient>();
}

void Engine::setHttp(std::unique_ptr<HttpClient> client) {
  http_ = client ? std::move(client) : std::make_unique<OfflineHttpClient>();
}

void Engine::adoptTree(GameObject& object) {
  object.engine_ = this;
  for (auto& child : object.children_) adoptTree(*child);
}

// Creation steps for every component of an active subtree, parents first.
// During a scene build they wait until the builder is done.
void Engine::wake(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // A component that woke while its object was off still owes its start.
    if (c.awoken_) {
      if (c.enabled_) queueStart(c);
    } else {
      awaken(c);
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) wake(*object.children_[i]);
}

void Engine::adopt(GameObject& object) {
  adoptTree(object);
  wake(object);
}

void Engine::awaken(Component& component) {
  if (component.awoken_) return;
  if (building_) {
    pendingAwake_.emplace_back(component.gameObject().handle(), &component);
    return;
  }
  component.awoken_ = true;
  component.awake();
  if (component.enabled_) queueStart(component);
}

void Engine::queueStart(Component& component) {
  if (component.started_ || component.startQueued_) return;
  component.startQueued_ = true;
  pendingStart_.emplace_back(component.gameObject().handle(), &component);
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  if (parent) return parent->addChild(std::move(object));
  GameObject& ref = *object;
  roots_.push_back(std::move(object));
  adopt(ref);
  return ref;
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
  std::unique_ptr<GameObject> copy = takeParked(original);
  if (!copy) copy = original.clone();
  // Only a template outlives its copies: a copy of an object in the scene
  // keeps no pointer to it (the original may be destroyed first).
  copy->origin_ = original.engine_ ? nullptr : &original;
  if (parent) return parent->addChild(std::move(copy));
  GameObject& ref = *copy;
  roots_.push_back(std::move(copy));
  adopt(ref);
  return ref;
}

void Engine::destroy(GameObject& object) {
  assert(object.engine_ == this && "destroy: object is not in this engine's scene");
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueued_ = true;
}

GameObject* Engine::find(std::string_view path) { return findAmong<GameObject>(roots_, path); }

const GameObject* Engine::find(std::string_view path) const {
  return findAmong<const GameObject>(roots_, path);
}

void Engine::forEachObject(const std::function<void(GameObject&)>& visit) {
  for (std::size_t i = 0; i < roots_.size(); ++i) walkDepthFirst<GameObject>(*roots_[i], visit);
}

void Engine::forEachObject(const std::function<void(const GameObject&)>& visit) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    walkDepthFirst<const GameObject>(*roots_[i], visit);
}

void Engine::fixedUpdateTree(GameObject& o) {
  if (!o.active_) return;
  // A component added during the walk has not started, so a copy of the
  // mask misses nothing that would be called.
  for (std::uint64_t left = o.fixedUpdateMask_; left != 0; left &= left - 1) {
    Component& c = *o.components_[static_cast<std::size_t>(std::countr_zero(left))];
    if (c.enabled_ && c.started_) c.fixedUpdate();
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) fixedUpdateTree(*o.children_[i]);
}

void Engine::updateTree(GameObject& o) {
  if (!o.active_) return;
  const std::uint64_t calls = drawing_ ? o.updateMask_ : o.updateMask_ & ~o.drawOnlyMask_;
  for (std::uint64_t left = calls; left != 0; left &= left - 1) {
    Component& c = *o.components_[static_cast<std::size_t>(std::countr_zero(left))];
    if (!c.enabled_ || !c.started_) continue;
    c.update();
    if (!o.active_) return;  // the component switched its own object off
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) updateTree(*o.children_[i]);
}

void Engine::runFixedStep() {
  time_.setInFixedStep(true);
  for (std::size_t i = 0; i < roots_.size(); ++i) fixedUpdateTree(*roots_[i]);
  physics_->step(Time::kFixedDeltaTime);
  time_.setInFixedStep(false);
  physics_->dispatchContacts();
}

void Engine::runPendingStarts() {
  // Start steps may instantiate objects, whose starts then wait for the next
  // pass: take the list as it is now.
  // Swapped, not moved: both lists keep their capacity from frame to frame.
  starting_.clear();
  starting_.swap(pendingStart_);
  for (auto& [handle, component] : starting_) {
    GameObject* object = handle.get();
    if (!object) continue;
    component->startQueued_ = false;
    if (component->started_) continue;
    // Inactive or disabled: try again once it is switched on.
    if (!object->activeInHierarchy() || !component->enabled_) continue;
    component->started_ = true;
    component->start();
  }
  starting_.clear();
}

void Engine::runUpdates() {
  const std::size_t count = roots_.size();  // objects spawned now act next frame
  for (std::size_t i = 0; i < count; ++i) updateTree(*roots_[i]);
}

namespace {
// Parked instances kept per template; more are freed. Above the most balls
// or bursts a scene has at once.
constexpr std::size_t kMaxParked = 1024;
}  // namespace

void Engine::destroyNow(std::unique_ptr<GameObject> object) {
  if (destroyObserver_) destroyObserver_(*object);
  const bool recycle = object->origin_ && object->origin_->recycles_;
  forEachInTree(*object, [&](GameObject& o) {
    routines_.endRoutinesOf(o);
    if (recycle)
      ++o.life_->generation;
    else
      o.life_->alive = false;
  });
  if (recycle)
    park(std::move(object));
  else
    object.reset();
}

void Engine::park(std::unique_ptr<GameObject> object) {
  const GameObject& original = *object->origin_;
  auto& shelf = parked_[&original];
  if (shelf.capacity() == 0) shelf.reserve(kMaxParked);
  // Too many, or changed in shape (a child destroyed): the object dies here.
  if (shelf.size() >= kMaxParked || !object->sameShapeAs(original)) return;
  // Renewed now, so its components end (leave the physics world, ...) when
  // it is destroyed, as they would without recycling; renewed again when
  // taken, to show the template as it is then.
  object->renewFrom(original);
  object->active_ = false;
  shelf.push_back(std::move(object));
}

void Engine::reserveRoutines(std::size_t count) {
  routines_.reserve(count);
  RoutineFramePool::reserve(count);
}

void Engine::prefill(const GameObject& original, std::size_t count) {
  assert(original.recycles_ && "prefill: the template does not recycle its instances");
  auto& shelf = parked_[&original];
  // The shelf's full size now: parking later never grows it.
  shelf.reserve(kMaxParked);
  count = std::min(count, kMaxParked);
  while (shelf.size() < count) {
    std::unique_ptr<GameObject> copy = original.clone();
    forEachInTree(*copy, [](GameObject& o) {
      for (auto& c : o.components_) c->reserveAhead();
    });
    copy->origin_ = &original;
    copy->active_ = false;
    shelf.push_back(std::move(copy));
  }
}

std::unique_ptr<GameObject> Engine::takeParked(const GameObject& original) {
  if (!original.recycles_) return nullptr;
  const auto it = parked_.find(&original);
  if (it == parked_.end()) return nullptr;
  auto& shelf = it->second;
  while (!shelf.empty()) {
    std::unique_ptr<GameObject> object = std::move(shelf.back());
    shelf.pop_back();
    // A template changed in shape since it was parked (a component added)
    // cannot be renewed in place: that instance goes.
    if (!object->sameShapeAs(original)) continue;
    object->renewFrom(original);
    return object;
  }
  return nullptr;
}

void Engine::endOfFrame() {
  if (destroyQueued_) {
    destroyQueued_ = false;
    // Collect the marked subtrees first; a marked child of a marked parent
    // goes with its parent.
    // A member list, so a frame that destroys allocates nothing for it.
    std::vector<std::unique_ptr<GameObject>>& doomed = doomed_;
    doomed.clear();
    for (std::size_t i = 0; i < roots_.size();) {
      if (roots_[i]->destroyPending_) {
        doomed.push_back(std::move(roots_[i]));
        roots_.erase(roots_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    std::function<void(GameObject&)> detachMarked = [&](GameObject& o) {
      for (std::size_t i = 0; i < o.children_.size();) {
        if (o.children_[i]->destroyPending_) {
          doomed.push_back(o.detachChild(*o.children_[i]));
        } else {
          detachMarked(*o.children_[i]);
          ++i;
        }
      }
    };
    for (auto& root : roots_) detachMarked(*root);
    for (auto& object : doomed) destroyNow(std::move(object));
    doomed.clear();
  }
  if (auto next = scenes_.takePending()) loadSceneNow(*next);
}

void Engine::clearScene() {
  routines_.clear();
  pendingStart_.clear();
  pendingAwake_.clear();
  auto old = std::move(roots_);
  roots_.clear();
  for (auto& object : old) destroyNow(std::move(object));
  // Last: destroying the scene's objects may have parked some.
  parked_.clear();
  destroyQueued_ = false;
  // A fresh world per scene: Box2D's proxy ids and contact order would
  // otherwise carry over from the scenes before, and a run would not play
  // the same when replayed in a new process.
  physics_ = std::make_unique<PhysicsWorld>();
  eventSystem_->clearSelection();
}

void Engine::buildScene(int buildIndex) {
  const SceneManager::Builder* builder = scenes_.builder(buildIndex);
  scenes_.setActive(buildIndex);
  if (!builder) {
    Log::error("scene " + std::to_string(buildIndex) + " is not in the build");
    return;
  }
  building_ = true;
  (*builder)(*this);
  building_ = false;
  // Every creation step of the scene, then every start step, before the
  // first frame of the scene.
  auto awakes = std::move(pendingAwake_);
  pendingAwake_.clear();
  // Objects switched off during the build wake when they are switched on.
  for (auto& [handle, component] : awakes)
    if (GameObject* o = handle.get(); o && o->activeInHierarchy()) awaken(*component);
  runPendingStarts();
}

void Engine::loadSceneNow(int buildIndex) {
  clearScene();
  buildScene(buildIndex);
}

void Engine::frame(float realDeltaTime) {
  input_.beginFrame();
  http_->dispatch();
  eventSystem_->process();
  const int steps = time_.beginFrame(realDeltaTime);
  audio_.advance(time_.unscaledDeltaTime());
  const auto fixedBegin = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) runFixedStep();
  lastFixedStepSeconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - fixedBegin).count();
  runPendingStarts();
  runUpdates();
  routines_.resumeDue();
  endOfFrame();
  time_.endFrame();
}

}  // namespace platform
