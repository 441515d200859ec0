// A test fixture with a real GL context (Mesa's software renderer here), made once per test
// suite; its tests are skipped when no offscreen context can be made. A test keeps its world
// in `world_` and the world's RenderSystem in `renderer_`, whose GL is let go after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"

class GlContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    context_ = Platform::OffscreenContext::Create(error).release();
    if (!context_) skipReason_ = error;
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no offscreen OpenGL: " << skipReason_;
    Platform::RegisterRenderTypes(Platform::TypeRegistry::Global());
  }
  void TearDown() override {
    if (renderer_) renderer_->ReleaseGl();
    world_.reset();
  }

  static inline Platform::OffscreenContext* context_ = nullptr;
  static inline std::string skipReason_;
  std::unique_ptr<Platform::World> world_;
  Platform::RenderSystem* renderer_ = nullptr;
};
