/*
 * Turns the live scene into a FrameInput and has the GL renderer draw it, at once or on a render
 * thread. Gather fills frame_ on the calling thread; with a render thread, Render then waits for
 * the frame before, swaps frame_ with sent_, copies the UI and guides it points at and posts the
 * drawing. Requests from outside that loop reach GL through OnGl, which picks the thread that
 * holds the context. Gathered frames point at meshes and texture names without copying them, so
 * these must outlive the drawing.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation_system.h"
#include "platform/render/camera.h"
#include "platform/animation/particle_simulation.h"
#include "platform/animation/particle_system.h"
#include "platform/ui/ui_system.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gltf_model.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/post_process.h"
#include "platform/render/render_thread.h"

namespace Platform {

RenderSystem::RenderSystem(World& world) : System(world) {}

// With a render thread the GL objects have to be freed over there; without one, gl_ simply goes
// with the other members.
RenderSystem::~RenderSystem() {
  if (thread_) ReleaseGl();
}

// Callers capture locals by reference, which works because the job has finished on either branch
// before this returns.
void RenderSystem::OnGl(const std::function<void()>& job) const {
  if (thread_)
    thread_->Run(job);
  else
    job();
}

void RenderSystem::WaitForFrame() const {
  if (thread_) thread_->Wait();
}

// The renderer is stored only once it has initialised, so a failure leaves gl_ as it was. Pass
// timing asked for earlier is applied here.
bool RenderSystem::InitializeGl(std::string& error) {
  bool ok = false;
  OnGl([&] {
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->Initialize(error)) return;
    gl->SetPassTiming(passTiming_);
    gl_ = std::move(gl);
    ok = true;
  });
  return ok;
}

// The GL objects go first, while the render thread still holds the context they belong to.
void RenderSystem::ReleaseGl() {
  OnGl([this] { gl_.reset(); });
  StopRenderThread();
}

// The old thread's job uses swap_, captured_ and frameMs_, so it must end before they are touched.
// The times get all their room now, so recording one never allocates.
void RenderSystem::StartRenderThread(std::function<void()> bind, std::function<void()> unbind, std::function<void()> swap) {
  StopRenderThread();
  swap_ = std::move(swap);
  captured_ = false;
  frameMs_.clear();
  frameMs_.reserve(kFrameTimesKept);
  thread_ = std::make_unique<RenderThread>(std::move(bind), std::move(unbind));
}

void RenderSystem::StopRenderThread() {
  if (!thread_) return;
  // A frame that failed to draw is reported by Wait(); the thread must still end.
  try {
    thread_->Wait();
  } catch (const std::exception& e) {
    Log::Error(std::string("render thread: ") + e.what());
  }
  thread_.reset();
}

double RenderSystem::RenderThreadCpuMs() const { return thread_ ? thread_->CpuMs() : 0.0; }

void RenderSystem::SetPassTiming(bool on) {
  passTiming_ = on;
  OnGl([&] {
    if (gl_) gl_->SetPassTiming(on);
  });
}

// The wait keeps the caller from reading numbers that the render thread is still writing. Null
// until there is a renderer.
const RenderStats* RenderSystem::Stats() const {
  WaitForFrame();
  return gl_ ? &gl_->Stats() : nullptr;
}

void RenderSystem::Finish() {
  OnGl([this] {
    if (gl_) gl_->Finish();
  });
}

std::string RenderSystem::GlDescription() const {
  std::string out("no GL");
  OnGl([&] {
    if (gl_) out = gl_->Description();
  });
  return out;
}

// The frame in flight may still draw the old scene's meshes: they go with it.
void RenderSystem::BeforeSceneBuild() { WaitForFrame(); }

void RenderSystem::BeforeSceneUnload() { WaitForFrame(); }

// An unordered_set keeps its elements in place when it rehashes and nothing is erased from this
// one, so the pointer holds for as long as the system does. A repeated name gives the same
// pointer.
const std::string* RenderSystem::TextureName(const std::string& name) { return &*textureNames_.insert(name).first; }

// The settings are only marked stale here; the next Gather reads the new scene's section.
void RenderSystem::AfterSceneLoad() {
  settingsLoaded_ = false;
  // The scene's model meshes are built by now; the parsed files would only sit beside them.
  GltfModel::ForgetFiles();
}

void RenderSystem::Add(Camera* c) {
  cameras_.Add(c);
  mainKnown_ = false;
}

void RenderSystem::Remove(Camera* c) {
  cameras_.Remove(c);
  // The camera may be about to be destroyed, so its pointer must not be kept.
  if (c == mainCamera_) mainCamera_ = nullptr;
  mainKnown_ = false;
}

// The kept camera is checked again on each call, because its tag and destroy requests change
// without Add or Remove. If A and B are both tagged, A is kept until it loses the tag, and the
// same call then finds B. Tagging A again does not displace B until the list changes or B drops
// out.
Camera* RenderSystem::MainCamera() {
  // A kept camera whose entity lost the tag or is going makes way for a fresh look.
  if (mainKnown_ && mainCamera_ &&
      (!mainCamera_->GetEntity().CompareTag("MainCamera") || mainCamera_->IsDestroyRequested() ||
       mainCamera_->GetEntity().IsDestroyRequested()))
    mainKnown_ = false;
  if (mainKnown_) return mainCamera_;
  mainCamera_ = nullptr;
  for (Camera* c : cameras_.Items())
    if (c && !c->IsDestroyRequested() && !c->GetEntity().IsDestroyRequested() &&
        c->GetEntity().CompareTag("MainCamera")) {
      mainCamera_ = c;
      break;
    }
  // Only a found camera is kept: one tagged later while none is main is seen on the next call.
  mainKnown_ = mainCamera_ != nullptr;
  return mainCamera_;
}

void RenderSystem::ReloadSettings() {
  // Set before reading, so a section that fails is logged once and not on every frame.
  settingsLoaded_ = true;
  // A loaded scene's section was read at load; only one set up by code can still be wrong.
  try {
    settings_ = RenderSettings::Read(world_.GetScene().SettingsSection("render"), "scene \"" + world_.GetScene().Name() + "\"");
  } catch (const LoadError& e) {
    // Without this the settings of the scene before would stay in use.
    settings_ = RenderSettings{};
    Log::Error(e.what());
  }
}

void RenderSystem::DrawUi(const UiDrawList& list, const UiTextureSource& textures) {
  uiList_ = &list;
  uiTextures_ = &textures;
}

void RenderSystem::SetGamma(float gamma) { gamma_ = std::isnan(gamma) ? 1.0f : std::clamp(gamma, 0.5f, 2.0f); }

// Refills frame_ and returns a reference to it, so the result holds only until the next Gather or
// the swap in Render. Cameras are sorted before rooms are culled, and lights are sorted after
// that.
const FrameInput& RenderSystem::Gather(int width, int height) {
  if (!settingsLoaded_) ReloadSettings();
  FrameInput& f = frame_;
  f.Clear();
  f.width = width;
  f.height = height;
  f.time = static_cast<float>(world_.GetTime().UnscaledTime());
  f.quality = world_.GetDevice().Quality();
  f.settings = settings_;
  // Both sides count as at least 1, so a window of height 0 does not divide by zero.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  const Camera* mainCamera = MainCamera();
  // Destroyed this frame: still live until the frame's end, but no longer drawn.
  const auto gone = [](const Component* c) { return c->IsDestroyRequested() || c->GetEntity().IsDestroyRequested(); };

  for (const MeshRenderer* mr : renderers_.Items()) {
    if (!mr || gone(mr)) continue;
    const MeshData* mesh = mr->GetMeshData();
    if (!mesh || mesh->indices.empty()) continue;
    const Material& mat = mr->GetMaterial();
    DrawItem d;
    d.mesh = mesh;
    d.model = mr->GetTransform().LocalToWorld();
    // The colours multiply: a material red of 0.8 with a renderer red of 0.5 gives 0.4.
    d.color = Color(mat.color.r * mr->color.r, mat.color.g * mr->color.g, mat.color.b * mr->color.b,
                    mat.color.a * mr->color.a);
    // Glow adds up and is not capped here: 0.7 and 0.6 give 1.3.
    d.emission = Color(mat.emission.r + mr->emission.r, mat.emission.g + mr->emission.g,
                       mat.emission.b + mr->emission.b, 1);
    d.texture = TextureName(mr->MainTexture());
    d.tiling = mat.tiling;
    d.specular = mat.specular;
    d.smoothness = mat.smoothness;
    d.castShadows = mr->castShadows;
    d.layer = mr->GetEntity().Layer();
    d.source = mr;
    f.draws.push_back(d);
  }
  for (const Light* light : lights_.Items()) {
    if (!light || gone(light)) continue;
    const Transform& t = light->GetTransform();
    LightItem l;
    l.type = light->Type();
    l.position = t.Position();
    l.direction = t.Forward();
    // A negative intensity counts as 0, so a light cannot take brightness away.
    const float k = std::max(light->intensity, 0.0f);
    l.color = Color(light->color.r * k, light->color.g * k, light->color.b * k, 1);
    l.range = light->range;
    // spotAngle is the full cone in degrees, and the inner cone is 80% of the outer. For 60 the
    // half angle is 30, so cosOuter is about 0.866 and cosInner, at 24 degrees, about 0.914. The
    // clamp keeps the half angle below 90 degrees and the cosines above zero.
    const float half = Clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    l.cosOuter = std::cos(half);
    l.cosInner = std::cos(half * 0.8f);
    l.shadows = light->shadows;
    f.lights.push_back(l);
  }
  // Cameras are gathered whether tagged or not; the main one is only marked.
  for (const Camera* cam : cameras_.Items()) {
    if (!cam || gone(cam)) continue;
    const Transform& t = cam->GetTransform();
    CameraItem ci;
    ci.view = cam->ViewMatrix();
    ci.projection = cam->ProjectionMatrix(aspect);
    ci.position = t.Position();
    const Quat r = t.Rotation();
    ci.forward = r * Vec3::Forward();
    ci.right = r * Vec3::Right();
    ci.up = r * Vec3::Up();
    ci.clearColor = cam->clearColor;
    ci.clearDepthOnly = cam->clearDepthOnly;
    ci.cullingMask = cam->cullingMask;
    ci.nearClip = cam->nearClip;
    ci.farClip = cam->farClip;
    ci.depth = cam->depth;
    ci.main = cam == mainCamera;
    f.cameras.push_back(ci);
  }
  const PostProcess* post = nullptr;
  for (const PostProcess* pp : posts_.Items())
    if (pp && !gone(pp)) {
      post = pp;
      break;
    }
  if (const ParticleSimulation* particles = world_.GetSystem<ParticleSimulation>())
    for (const ParticleSystem* ps : particles->Live())
      if (ps && !gone(ps)) ps->CollectBillboards(f.billboards);
  // Lower depth comes first. The stable sort leaves cameras of equal depth in list order, so their
  // order does not change from frame to frame.
  std::stable_sort(f.cameras.begin(), f.cameras.end(),
                   [](const CameraItem& a, const CameraItem& b) { return a.depth < b.depth; });
  rooms_.Cull(f);

  // Directional lights first, then the local lights nearest the main camera: only the first
  // few reach the shader.
  const Vec3 eye = mainCamera ? mainCamera->GetEntity().GetTransform().Position() : Vec3{};
  // The key is the distance from the eye to the edge of the light's range: 10 m away with a range
  // of 6 gives 4, and 3 m away gives 0. Lights whose range holds the eye therefore tie at 0 and
  // keep their list order, while -1 puts directional lights ahead of them.
  for (auto& l : f.lights)
    l.sortKey = l.type == LightType::Directional ? -1.0f : std::max(0.0f, Distance(l.position, eye) - l.range);
  std::stable_sort(f.lights.begin(), f.lights.end(),
                   [](const LightItem& a, const LightItem& b) { return a.sortKey < b.sortKey; });

  if (post) {
    f.post.enabled = true;
    f.post.vignette = post->vignette;
    f.post.grain = post->grain;
    f.post.exposure = post->exposure;
    f.post.contrast = post->contrast;
    f.post.saturation = post->saturation;
    f.post.tint = post->tint;
  }
  f.gamma = gamma_;

  if (guidesVisible_) {
    guides_.Clear();
    for (Script* s : world_.GetScene().Scripts())
      if (s && s->IsLive() && !s->IsDestroyRequested() && s->Overrides(kHookDrawGuides)) s->OnDrawGuides(guides_);
    // The walkable mesh in blue, the agents' paths in yellow.
    if (NavigationSystem* nav = world_.GetSystem<NavigationSystem>()) {
      // One buffer serves both passes, and the two flags choose mesh or paths, so each kind gets
      // its own colour.
      navSegments_.clear();
      nav->AppendDebugSegments(navSegments_, true, false);
      for (const auto& seg : navSegments_) guides_.Line(seg.a, seg.b, Color(0.2f, 0.5f, 1.0f, 0.8f));
      navSegments_.clear();
      nav->AppendDebugSegments(navSegments_, false, true);
      for (const auto& seg : navSegments_) guides_.Line(seg.a, seg.b, Color(1.0f, 0.9f, 0.1f, 1.0f));
    }
    rooms_.AppendGuides(guides_);
    f.guides = &guides_.Lines();
  }
  // What runs right now, listed over the picture while the guide view is on.
  if (UiSystem* ui = world_.GetSystem<UiSystem>()) {
    std::vector<std::string> lines;
    if (guidesVisible_) {
      lines.push_back("guide view (F3)  frame " + std::to_string(world_.GetTime().FrameCount()));
      for (const SequenceListing& l : world_.Sequences().Listing()) lines.push_back("sequence " + l.owner + ": " + l.waitsFor);
      for (const auto& sys : world_.Systems()) {
        // A system without a key is left out of the listing.
        const char* key = sys->DebugListingKey();
        if (!key) continue;
        std::vector<std::string> more;
        sys->AppendDebugListing(more);
        for (auto& m : more) lines.push_back(std::string(key) + " " + m);
      }
    }
    // An empty list is still passed on while old lines are showing; otherwise they would stay
    // after the guide view is switched off.
    if (!lines.empty() || !ui->OverlayLines().empty()) ui->SetOverlayLines(std::move(lines));
  }
  // A list handed in through DrawUi wins. Without one the UiSystem supplies its own list and is
  // also the texture source.
  f.ui = uiList_;
  f.uiTextures = uiTextures_;
  if (!f.ui)
    if (const UiSystem* ui = world_.GetSystem<UiSystem>()) {
      f.ui = &ui->DrawList();
      f.uiTextures = ui;
    }
  return f;
}

void RenderSystem::RenderFrame() { RenderFrame(world_.GetDevice().ScreenWidth(), world_.GetDevice().ScreenHeight()); }

void RenderSystem::RenderFrame(int width, int height) { DrawFrame(width, height, false); }

void RenderSystem::RenderProbeFrame() {
  if (!gl_) return;
  const int width = world_.GetDevice().ScreenWidth(), height = world_.GetDevice().ScreenHeight();
  // Built on the first call and kept, since the draws point at it.
  if (probeBox_.indices.empty()) MeshLibrary::BuildPrimitive("Box", probeBox_);
  // A separate buffer, so the probe leaves the gathered frame alone.
  FrameInput& f = probe_;
  f.Clear();
  f.width = width;
  f.height = height;
  f.time = static_cast<float>(world_.GetTime().UnscaledTime());
  f.quality = world_.GetDevice().Quality();
  f.settings = RenderSettings{};
  f.settings.ambient = Color(0.05f, 0.05f, 0.07f, 1);
  f.settings.skyColor = Color(0.02f, 0.02f, 0.04f, 1);
  f.settings.fog = true;
  f.settings.fogStart = 2;
  f.settings.fogEnd = 18;
  // A room of 8 x 3 x 8 m seen from near one wall, with a few pieces of furniture.
  struct Piece {
    Vec3 position, scale;
    std::string texture;
    Vec2 tiling;
  };
  // Static because the draws keep pointers to the pieces and their texture names.
  static const Piece kPieces[] = {
      {{0, -0.1f, 0}, {8, 0.2f, 8}, "wood", {3, 5}},         {{0, 3.1f, 0}, {8, 0.2f, 8}, "plaster", {2, 2}},
      {{0, 1.5f, 4.1f}, {8, 3, 0.2f}, "wallpaper", {3, 1.5f}}, {{-4.1f, 1.5f, 0}, {0.2f, 3, 8}, "wallpaper", {3, 1.5f}},
      {{4.1f, 1.5f, 0}, {0.2f, 3, 8}, "wallpaper", {3, 1.5f}}, {{0, 1.5f, -4.1f}, {8, 3, 0.2f}, "wallpaper", {3, 1.5f}},
      {{-2.5f, 0.45f, 2.5f}, {1.2f, 0.9f, 0.6f}, "wood", {1, 1}}, {{2.6f, 1.0f, 3.3f}, {1.0f, 2.0f, 0.6f}, "wood", {1, 1}},
      {{0.5f, 0.4f, 1.0f}, {1.6f, 0.8f, 0.9f}, "fabric", {1, 1}}, {{-1.0f, 0.25f, -0.5f}, {0.5f, 0.5f, 0.5f}, "metal", {1, 1}},
  };
  for (const Piece& p : kPieces) {
    DrawItem d;
    d.mesh = &probeBox_;
    d.model = Mat4::TRS(p.position, Quat::Identity(), p.scale);
    d.color = Color::White();
    d.emission = Color(0, 0, 0, 1);
    d.texture = &p.texture;
    d.tiling = p.tiling;
    d.specular = 0.15f;
    d.smoothness = 0.3f;
    d.source = &p;
    f.draws.push_back(d);
  }
  // This frame skips Gather's sorting, so the directional light is put first and given its key by
  // hand.
  LightItem moon;
  moon.type = LightType::Directional;
  moon.direction = Vec3(0.3f, -0.8f, 0.5f).Normalized();
  moon.color = Color(0.09f, 0.11f, 0.16f, 1);
  moon.shadows = true;
  moon.sortKey = -1;
  f.lights.push_back(moon);
  for (const Vec3 at : {Vec3(-2, 2.3f, 1), Vec3(2, 2.3f, -1)}) {
    LightItem lamp;
    lamp.type = LightType::Point;
    lamp.position = at;
    lamp.color = Color(0.8f, 0.58f, 0.36f, 1);
    lamp.range = 6;
    f.lights.push_back(lamp);
  }
  CameraItem cam;
  cam.position = Vec3(0, 1.6f, -3.5f);
  const Quat look = Quat::Euler(10, 0, 0);
  cam.view = Mat4::TRS(cam.position, look, Vec3::One()).Inverse();
  cam.projection = Mat4::Perspective(60, static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1)), 0.1f, 100);
  cam.forward = look * Vec3::Forward();
  cam.right = look * Vec3::Right();
  cam.up = look * Vec3::Up();
  cam.clearColor = f.settings.skyColor;
  cam.main = true;
  f.cameras.push_back(cam);
  f.post.enabled = true;
  f.post.vignette = 0.35f;
  f.post.grain = 0.04f;
  f.post.contrast = 1.05f;
  f.post.saturation = 0.9f;
  OnGl([&] {
    gl_->SetWindowTarget(false);
    gl_->Draw(f);
  });
}

// Draws before returning, even with a render thread, because OnGl waits. That is why the frame
// needs no copies and the UI pointers can be dropped at the end.
void RenderSystem::DrawFrame(int width, int height, bool toWindow) {
  const FrameInput& f = Gather(width, height);
  OnGl([&] {
    if (!gl_) return;
    gl_->SetWindowTarget(toWindow);
    gl_->Draw(f);
    // An image captured earlier is now out of date, so ReadLastFrame must ask the renderer.
    captured_ = false;
  });
  // The UI hands in a new list every frame.
  uiList_ = nullptr;
  uiTextures_ = nullptr;
}

void RenderSystem::Render() {
  // Handled before the renderer check, so the key also works without GL.
  if (!world_.Headless() && Input::GetKeyDown(world_, Key::F3)) guidesVisible_ = !guidesVisible_;
  if (!gl_) return;
  const int width = world_.GetDevice().ScreenWidth(), height = world_.GetDevice().ScreenHeight();
  if (!thread_) {
    DrawFrame(width, height, presentToWindow_);
    if (presentToWindow_) gl_->Present(width, height);
    return;
  }
  // Gathered while the frame before is still drawing; only then is its buffer taken over.
  Gather(width, height);
  thread_->Wait();
  // Swapping hands the frame over without copying its lists, and leaves the old buffer for the
  // next Gather to clear and refill.
  std::swap(frame_, sent_);
  // The UI changes its list while this frame is drawn, so the frame is pointed at a copy. The list
  // is copied first because the texture snapshot is taken from that copy.
  if (sent_.ui) {
    sentUi_ = *sent_.ui;
    sent_.ui = &sentUi_;
    if (sent_.uiTextures) {
      sentUiTextures_.Take(sentUi_, *sent_.uiTextures);
      sent_.uiTextures = &sentUiTextures_;
    }
  }
  // The next Gather clears guides_, so the lines are copied as well.
  if (sent_.guides) {
    sentGuides_ = *sent_.guides;
    sent_.guides = &sentGuides_;
  }
  uiList_ = nullptr;
  uiTextures_ = nullptr;
  // Both choices are fixed at handover, so a later change affects the next frame and not the one
  // being drawn. Each capture request serves one frame.
  sentPresent_ = presentToWindow_;
  sentCapture_ = std::exchange(captureNext_, false);
  // Only `this` is taken along, so handing a frame over allocates nothing.
  thread_->Post([this] {
    const auto start = std::chrono::steady_clock::now();
    gl_->SetWindowTarget(sentPresent_);
    gl_->Draw(sent_);
    if (sentPresent_) gl_->Present(sent_.width, sent_.height);
    // A frame without a capture request clears the flag, so a captured image has to be read before
    // the next frame is posted.
    captured_ = sentCapture_ && gl_->ReadOutput(capturedImage_);
    if (sentPresent_ && swap_) swap_();
    // Once the reserved room is full, later times are dropped and the earliest stay.
    if (frameMs_.size() < frameMs_.capacity())
      frameMs_.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
  });
}

// Prefers the image kept by the render thread, and otherwise reads the renderer's output where GL
// is current. False when there is no renderer or it has nothing to read.
bool RenderSystem::ReadLastFrame(Bitmap& out) {
  WaitForFrame();
  if (captured_) {
    out = capturedImage_;
    return true;
  }
  bool ok = false;
  OnGl([&] { ok = gl_ && gl_->ReadOutput(out); });
  return ok;
}

// The image is read back before the file is touched, so a failed read writes nothing.
bool RenderSystem::WriteScreenshot(const std::string& path, std::string& error) {
  if (!gl_) {
    error = "no OpenGL context to take a screenshot with";
    return false;
  }
  Bitmap image;
  if (!ReadLastFrame(image)) {
    error = "nothing has been drawn yet";
    return false;
  }
  return PngWriter::Write(image, path, error);
}

}  // namespace Platform
