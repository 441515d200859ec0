/*
 * Loads small JSON scenes into a World, steps it a frame at a time and checks what a
 * ParticleSystem then holds or would draw. SceneWith wraps component fields into a scene, Load
 * parses it into the fixture's world and returns the component, and the tests advance time with
 * Step or StepFor before reading counts or billboards. Files that a scene or template names must
 * be in the scratch folder before the load or instantiation that uses them. The last test runs a
 * table of broken inputs through the same path and looks for the error text.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/particle_simulation.h"
#include "platform/animation/particle_system.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"

using namespace Platform;
using namespace AnimTest;

namespace {

// The fields text is pasted in as raw JSON, so it has to be a complete object. Text in extra lands
// right after the closed entity and needs its own leading comma. Tests measure distances from the
// position (1, 2, 3) set here.
std::string SceneWith(const std::string& fields, const std::string& extra = "") {
  return R"({"entities": [{"id": 1, "name": "Item", "position": [1, 2, 3],
     "components": [{"type": "ParticleSystem", "fields": )" + fields + R"(}]})" + extra + "]}";
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    world = std::make_unique<World>(Options(assets));
  }
  // A failed load is recorded without ending the test, because the ASSERT macros cannot be used in
  // a function that returns a value. If the entity is not found the result is null.
  ParticleSystem* Load(const std::string& scene) {
    EXPECT_TRUE(world->LoadSceneFromText(scene, "particles")) << world->LastError();
    Entity* e = world->GetScene().FindByName("Item");
    return e ? e->GetComponent<ParticleSystem>() : nullptr;
  }
  ScratchAssets assets;
  // Declared after assets so that it is destroyed first, while the scratch folder it was built on
  // still exists.
  std::unique_ptr<World> world;
};

TEST_F(ParticleTest, BurstAndRateEmitThenStopLetsParticlesDieOut) {
  ParticleSystem* ps = Load(SceneWith(R"({"playOnAwake": false, "emitter": {"rate": 10, "lifetime": [1, 1],
      "bursts": [{"time": 0, "count": 5}], "shape": "sphere", "radius": 0.5}})"));
  ASSERT_NE(ps, nullptr);
  world->Step(kFrame);
  EXPECT_TRUE(ps->IsStopped());
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  world->Step(kFrame);
  // At 10 a second one frame earns a sixth of a particle, so the rate adds nothing yet.
  EXPECT_EQ(ps->ParticleCount(), 5);  // the burst
  StepFor(*world, 0.5f);
  // Half a second adds 10 * 0.5 = 5 to the burst of 5, which is still within its 1 s lifetime. The
  // slack of 1 covers rounding at frame boundaries.
  EXPECT_NEAR(ps->ParticleCount(), 10, 1);  // plus ten a second
  // The bound is the spawn radius plus 5 units a second for 0.6 s, 3.5 in total; about 0.52 s have
  // passed since the burst.
  for (const Particle& p : ps->Particles()) EXPECT_LT(Distance(p.position, {1, 2, 3}), 0.5f + 5 * 0.6f);

  ps->Stop();
  EXPECT_TRUE(ps->IsStopped());
  EXPECT_FALSE(ps->IsPlaying());
  // Stop ends emission but leaves living particles alone, so this count is an upper limit for the
  // next frame.
  int left = ps->ParticleCount();
  world->Step(kFrame);
  EXPECT_LE(ps->ParticleCount(), left);
  // One second covers the whole lifetime of even a particle born just before Stop.
  StepFor(*world, 1);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, OneShotEmitterStopsByItselfOnceItsLastParticleDies) {
  // The burst at 0.25 s lives 0.3 s and so dies at 0.55 s, after emission has ended at 0.5 s. The
  // checks fall at about 0.27 s (three alive), 0.52 s (playing but no longer emitting) and 0.62 s
  // (stopped). A burst that died before 0.5 s would leave no such middle state to test.
  ParticleSystem* ps = Load(SceneWith(R"({"emitter": {"duration": 0.5, "looping": false, "rate": 0,
      "lifetime": [0.3, 0.3], "bursts": [{"time": 0.25, "count": 3}]}})"));
  world->Step(kFrame);
  EXPECT_TRUE(ps->IsPlaying());  // play on awake
  StepFor(*world, 0.25f);
  EXPECT_EQ(ps->ParticleCount(), 3);
  StepFor(*world, 0.25f);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsEmitting());
  StepFor(*world, 0.1f);
  EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleTest, ColourAndSizeFollowTheParticlesLife) {
  Load(SceneWith(R"({"emitter": {"rate": 0, "lifetime": [1, 1], "speed": [0, 0], "size": [2, 2],
      "sizeOverLife": [1, 0], "shape": "point", "startColor": [1, 1, 1, 0.8],
      "colorOverLife": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0, 0, 0]}],
      "bursts": [{"time": 0, "count": 1}]}})"));
  world->Step(kFrame);  // born at age 0 in this frame
  StepFor(*world, 0.5f);
  std::vector<ParticleBillboard> out;
  // Billboards are read through the world's simulation here, while other tests ask the component
  // itself.
  world->GetOrAddSystem<ParticleSimulation>().CollectBillboards(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].position, (Vec3{1, 2, 3}));
  // At half life the size factor is halfway from 1 to 0, so 2 * 0.5 = 1. Alpha multiplies the
  // start colour by the gradient in the same way: 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(out[0].size, 1.0f, 0.02f);
  EXPECT_NEAR(out[0].color.r, 1.0f, 1e-4f);
  EXPECT_NEAR(out[0].color.g, 0.5f, 0.01f);
  EXPECT_NEAR(out[0].color.a, 0.4f, 0.01f);
}

TEST_F(ParticleTest, LocalParticlesFollowTheEntityWorldParticlesStay) {
  struct Case {
    // Pasted into the scene as the JSON literal for worldSpace.
    const char* space;
    Vec3 expected;
  } cases[] = {{"false", {4, 2, 3}}, {"true", {1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    ParticleSystem* ps = Load(SceneWith(std::string(R"({"emitter": {"rate": 0, "speed": [0, 0], "shape": "point",
        "lifetime": [5, 5], "bursts": [{"time": 0, "count": 1}], "worldSpace": )") + c.space + "}}"));
    // The particle has to be born before the entity moves; otherwise both cases would start at the
    // new position and show no difference.
    world->Step(kFrame);
    ps->GetEntity().GetTransform().SetPosition({4, 2, 3});
    world->Step(kFrame);
    std::vector<ParticleBillboard> out;
    ps->CollectBillboards(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_LT(Distance(out[0].position, c.expected), 1e-5f);
  }
}

TEST_F(ParticleTest, ClonedTemplatePlaysAndEmitsWhereTheCloneStands) {
  assets.Write("particles/blast.particle.json",
               R"({"fields": {"looping": false, "duration": 1, "rate": 0, "bursts": [{"time": 0, "count": 20}],
                   "speed": [0, 0], "shape": "sphere", "radius": 1}})");
  assets.Write("templates/Blast.json", R"({"entities": [{"id": 1, "name": "Blast",
      "components": [{"type": "ParticleSystem", "fields": {"emitterFile": "blast"}}]}]})");
  ASSERT_TRUE(world->LoadSceneFromText(R"({"entities": []})", "empty"));
  // The clone stands 5 units from the origin, so particles emitted around the origin would fail
  // the distance check below.
  Entity* blast = world->GetScene().Instantiate(TemplateRef{"Blast"}, {5, 0, 0}, Quat::Identity());
  ASSERT_NE(blast, nullptr);
  ParticleSystem* ps = blast->GetComponent<ParticleSystem>();
  // Play on awake has taken effect as soon as Instantiate returns, with no Step in between.
  EXPECT_TRUE(ps->IsPlaying());
  world->Step(kFrame);
  ASSERT_EQ(ps->ParticleCount(), 20);
  std::vector<ParticleBillboard> out;
  ps->CollectBillboards(out);
  for (auto& b : out) EXPECT_LE(Distance(b.position, {5, 0, 0}), 1.0f + 1e-4f);

  // Switched off, it clears; switched on again, it plays again.
  blast->SetActive(false);
  // No frame is stepped after SetActive, so clearing and restarting both have to happen inside
  // that call.
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsStopped());
  blast->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleTest, ADumpNamesTheEmitterFileAndNotItsValues) {
  assets.Write("particles/spark.particle.json", R"({"fields": {"rate": 7}})");
  ASSERT_TRUE(world->LoadSceneFromText(SceneWith(R"({"emitterFile": "spark"})"), "p")) << world->LastError();
  const std::string dump = SceneFile::WriteScene(*world, world->GetScene());
  EXPECT_NE(dump.find("\"emitterFile\": \"spark\""), std::string::npos) << dump;
  // The closing quote is part of the search text, which keeps "emitterFile" from matching.
  EXPECT_EQ(dump.find("\"emitter\""), std::string::npos) << dump;
  // And it loads again as it was.
  ASSERT_TRUE(world->LoadSceneFromText(dump, "again")) << world->LastError();
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  // Builds a separate World per run, so the seed is the sole difference between runs. The ranges
  // for speed and size make the random draws visible in the result.
  auto run = [&](uint64_t seed) {
    World w(Options(assets, seed));
    EXPECT_TRUE(w.LoadSceneFromText(SceneWith(R"({"emitter": {"rate": 30, "speed": [1, 4], "size": [0.1, 0.5]}})"), "p"));
    StepFor(w, 0.5f);
    std::vector<ParticleBillboard> out;
    w.GetOrAddSystem<ParticleSimulation>().CollectBillboards(out);
    return out;
  };
  auto a = run(11), b = run(11), c = run(12);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  // A different particle count already proves that the seeds differ. Otherwise one differing
  // position is enough, and the index check below keeps a shorter c from being read past its end.
  bool differs = a.size() != c.size();
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].size, b[i].size);
    if (i < c.size()) differs = differs || !(a[i].position == c[i].position);
  }
  EXPECT_TRUE(differs);
}

TEST_F(ParticleTest, BadEmittersAreLoadErrors) {
  struct Case {
    const char* what;
    const char* file;  // particles/spark.particle.json; null: none
    const char* fields;
    const char* expected;
  } cases[] = {
      {"malformed file", "{\"fields\": {\n \"rate\": 3,\n}}", R"({"emitterFile": "spark"})", "spark.particle.json:3:"},
      {"bad value in file", R"({"fields": {"shape": "cube"}})", R"({"emitterFile": "spark"})",
       "spark.particle.json: shape must be"},
      {"unknown field in file", R"({"fields": {"rat": 3}})", R"({"emitterFile": "spark"})",
       "spark.particle.json, rat: unknown field"},
      {"missing file", nullptr, R"({"emitterFile": "spark"})", "ParticleSystem.emitterFile: no particle named \"spark\""},
      {"unknown inline field", nullptr, R"({"emitter": {"colour": [1, 1, 1]}})", "ParticleSystem.emitter.colour: unknown field"},
      // The file would replace the inline values without a word.
      {"file and inline emitter", R"({"fields": {"rate": 3}})", R"({"emitterFile": "spark", "emitter": {"rate": 9}})",
       "ParticleSystem.emitter: not with an emitterFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file left by the previous case, so that a null file really means a missing one.
    // Removing a file that does not exist is not an error.
    std::filesystem::remove(assets.Root() + "/particles/spark.particle.json");
    if (c.file) assets.Write("particles/spark.particle.json", c.file);
    LogCapture log;
    EXPECT_FALSE(world->LoadSceneFromText(SceneWith(c.fields), "particles"));
    EXPECT_NE(world->LastError().find(c.expected), std::string::npos) << world->LastError();
  }
}

}  // namespace
