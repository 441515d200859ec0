// RenderSystem: frame step 7. Gathers the live cameras, mesh renderers, lights, the active
// post-process, particle billboards, the guide view and the UI's draw list, and draws them
// with the GL renderer into an output image that a window shows and screenshots read.
// Render components enlist here while they are live (created with the first of them), so a
// frame walks only what draws; the main camera is kept until the cameras change.
// GL work starts only after InitializeGl() with a current context, so headless worlds can
// hold the system (and tests can gather frames) without any GL. A windowed run draws on a
// render thread: each frame is gathered here, handed over with copies of what it points at
// (the UI's list and bitmaps, the guides) and drawn while the next frame is stepped.
// Depends on core, device, ui; GL in the source only.
#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <unordered_set>

#include "platform/animation/component_list.h"
#include "platform/core/bitmap.h"
#include "platform/core/system.h"
#include "platform/core/mesh_data.h"
#include "platform/render/frame_input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/guide_drawer.h"
#include "platform/render/render_stats.h"
#include "platform/render/room_culling.h"
#include "platform/render/ui_texture_snapshot.h"

namespace Platform {

class GlRenderer;
class Camera;
class Light;
class MeshRenderer;
class PostProcess;
class RenderThread;

class RenderSystem final : public System {
 public:
  static constexpr int kOrder = 1000;
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  int Order() const override { return kOrder; }
  void Render() override;
  void BeforeSceneBuild() override;
  void BeforeSceneUnload() override;
  void AfterSceneLoad() override;

  // Needs a current OpenGL 3.3 core context that outlives this system's GL use.
  bool InitializeGl(std::string& error);
  bool GlReady() const { return gl_ != nullptr; }
  // Drop the GL objects before the context goes away (ends the render thread too).
  void ReleaseGl();
  // From now on Render() hands each frame to a thread of its own and returns; `swap` runs
  // there after each frame that went to the window. The context must not be current on the
  // calling thread: `bind` makes it current on the render thread, `unbind` lets it go there.
  // Whatever else needs GL (stats, screenshots, Finish) waits for the frame in flight.
  void StartRenderThread(std::function<void()> bind, std::function<void()> unbind, std::function<void()> swap);
  // Waits for the frame in flight and ends the thread; the context is then free to bind here.
  void StopRenderThread();
  bool RenderThreadRunning() const { return thread_ != nullptr; }
  // The render thread's CPU time since it started, in milliseconds (0 without one).
  double RenderThreadCpuMs() const;
  // Each frame's time on the render thread, from taking it over to its swap (the rasterizer's
  // work included): what sets the frame rate when the main thread keeps up. Read once the
  // thread is stopped or waited for; at most kFrameTimesKept are kept.
  static constexpr size_t kFrameTimesKept = 1 << 16;
  const std::vector<float>& RenderThreadFrameMs() const { return frameMs_; }
  // Keeps the next rendered frame's image for ReadLastFrame and screenshots: on the render
  // thread the window's picture is gone once it has been swapped.
  void CaptureNextFrame() { captureNext_ = true; }
  // Whether Render() also copies the image to the window's framebuffer.
  void SetPresentToWindow(bool present) { presentToWindow_ = present; }
  // Times each render pass (waiting for the GL after each one); see RenderStats.
  void SetPassTiming(bool on);

  // Draws the current scene at the Screen's size (or the given one) without presenting.
  void RenderFrame();
  void RenderFrame(int width, int height);
  // Draws a stand-in for a room of play at the Screen's size and the device's quality, without
  // presenting: textured walls, floor and furniture filling the view, two lamps, the moon with
  // its shadow and the post-processing. What a frame of play costs, for the start-up probe,
  // whatever scene is loaded (the splash draws no 3D at all).
  void RenderProbeFrame();
  // The last drawn image (rows bottom to top).
  bool ReadLastFrame(Bitmap& out);
  bool WriteScreenshot(const std::string& path, std::string& error);
  const RenderStats* Stats() const;
  // Waits for the GL to finish the frame (benchmarks).
  void Finish();
  std::string GlDescription() const;

  // Guide view: F3 in windowed runs toggles it.
  bool GuidesVisible() const { return guidesVisible_; }
  void SetGuidesVisible(bool v) { guidesVisible_ = v; }

  // Display brightness as a gamma in [0.5, 2] (1: as drawn); brighter above 1. The UI keeps
  // its own colours.
  void SetGamma(float gamma);
  float Gamma() const { return gamma_; }

  // What the UI asks to draw this frame; kept as pointers, valid until the next frame.
  void DrawUi(const UiDrawList& list, const UiTextureSource& textures);

  // One frame's gathered scene (also usable without GL: tests check what would be drawn).
  const FrameInput& Gather(int width, int height);

  // Called by the components as they become live and stop (also before destruction).
  void Add(MeshRenderer* r) { renderers_.Add(r); }
  void Remove(MeshRenderer* r) { renderers_.Remove(r); }
  void Add(Light* l) { lights_.Add(l); }
  void Remove(Light* l) { lights_.Remove(l); }
  void Add(PostProcess* p) { posts_.Add(p); }
  void Remove(PostProcess* p) { posts_.Remove(p); }
  void Add(Camera* c);
  void Remove(Camera* c);
  const std::vector<MeshRenderer*>& Renderers() const { return renderers_.Items(); }
  const std::vector<Light*>& Lights() const { return lights_.Items(); }
  const std::vector<Camera*>& Cameras() const { return cameras_.Items(); }
  const std::vector<PostProcess*>& PostProcesses() const { return posts_.Items(); }
  // The first live camera (in the order they became live) whose entity is tagged
  // "MainCamera"; kept between calls while it stays so.
  Camera* MainCamera();
  // Occlusion by rooms (RoomCell, RoomPortal enlist here); applied to every gathered frame.
  RoomCulling& Rooms() { return rooms_; }

 private:
  void ReloadSettings();
  void DrawFrame(int width, int height, bool toWindow);
  // Runs `job` where GL is current: on the render thread (waiting for it) or here.
  void OnGl(const std::function<void()>& job) const;
  void WaitForFrame() const;
  // One copy of each texture name for the frames' draws, so a frame in flight never points
  // into a renderer that was destroyed or given a new texture meanwhile.
  const std::string* TextureName(const std::string& name);

  std::unique_ptr<GlRenderer> gl_;
  FrameInput frame_;
  FrameInput probe_;
  MeshData probeBox_;
  GuideDrawer guides_;
  std::vector<NavDebugSegment> navSegments_;
  RenderSettings settings_;
  bool settingsLoaded_ = false;
  bool guidesVisible_ = false;
  bool presentToWindow_ = false;
  bool passTiming_ = false;
  float gamma_ = 1;
  const UiDrawList* uiList_ = nullptr;
  const UiTextureSource* uiTextures_ = nullptr;
  ComponentList<MeshRenderer> renderers_;
  ComponentList<Light> lights_;
  ComponentList<Camera> cameras_;
  ComponentList<PostProcess> posts_;
  RoomCulling rooms_;
  Camera* mainCamera_ = nullptr;
  bool mainKnown_ = false;
  std::unordered_set<std::string> textureNames_;
  // The render thread and the frame it draws, with its own copies.
  std::unique_ptr<RenderThread> thread_;
  std::vector<float> frameMs_;
  std::function<void()> swap_;
  FrameInput sent_;
  UiDrawList sentUi_;
  UiTextureSnapshot sentUiTextures_;
  std::vector<GuideLine> sentGuides_;
  bool sentPresent_ = false;
  bool sentCapture_ = false;
  bool captureNext_ = false;
  bool captured_ = false;
  Bitmap capturedImage_;
};

}  // namespace Platform
