// Animator cost per frame for a busy screen (hearts, mascot, ball, gift and
// menu parts), and the cost of loading one ball skin's clips with frame
// names searched through six ball sheets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Each benchmark prepares its data before the timed loop. The first parses the controller JSON
// below once, hands the result to a number of animators under one root, and steps them by direct
// Advance calls instead of through a running world. The second writes a temporary asset tree, then
// loads the overrides of a single skin from it again and again. The machine has a looping Idle
// state with three tracks and a Boom state, linked by conditions on isBoom.
const char* kMachine = R"({
  "parameters": { "isIdle": "trigger", "isBoom": "bool" },
  "default": "Idle",
  "states": {
    "Idle":  { "loop": true, "clip": { "tracks": [
      { "property": "scale", "keys": [[0, 1], [0.5, 1.2], [1, 1]] },
      { "path": "Shine", "property": "alpha", "keys": [[0, 0], [0.5, 1], [1, 0]] },
      { "property": "rotation", "keys": [[0, 0], [1, 360]] } ] } },
    "Boom":  { "clip": { "tracks": [ { "property": "position", "keys": [[0, 0, 0], [0.6, 0, 1]] } ] } }
  },
  "transitions": [ { "from": "Any", "to": "Boom", "conditions": ["isBoom"] },
                   { "from": "Boom", "to": "Idle", "conditions": ["!isBoom"] } ]
})";

void AnimatorsPerFrame(benchmark::State& _state) {
    // Both clips are written inline in kMachine, so the asset root can name a folder that need not
    // exist.
    Resources res{"/nonexistent"};
    auto machine = AnimatorController::FromJson(nlohmann::json::parse(kMachine), res, "bench");
    auto root = std::make_unique<Node>("Root");
    std::vector<Animator*> animators;
    for (int i = 0; i < _state.range(0); ++i) {
        Node* n = root->CreateChild("A" + std::to_string(i));
        n->AddComponent<SpriteRenderer>();
        // Idle's alpha track carries the path "Shine", so the child must keep exactly this name,
        // and it gets a renderer of its own.
        n->CreateChild("Shine")->AddComponent<SpriteRenderer>();
        auto* a = n->AddComponent<Animator>();
        a->SetController(machine);
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : _state) {
        if (++frame % 30 == 0) animators[size_t(frame / 30) % animators.size()]->SetBool("isBoom", frame % 60 == 0);
        // A fixed step keeps the work independent of real time: Idle's one-second clip takes 60
        // iterations to go round once.
        for (auto* a : animators) a->Advance(1.0f / 60);
    }
    // One item is one animator advanced by one frame, so with Arg(20) an iteration counts as 20
    // items and the two sizes can be compared per animator.
    _state.SetItemsProcessed(_state.iterations() * _state.range(0));
}
BENCHMARK(AnimatorsPerFrame)->Arg(20)->Arg(200);

// 156 skins with a sheet of 8 cells each, like the ball pictures.
struct SkinFiles {
    fs::path dir = fs::temp_directory_path() / "wordshoot-bench-anim";
    SkinFiles() {
        fs::create_directories(dir / "Image/Ball");
        fs::create_directories(dir / "Animation/Ball_Ani");
        for (int ball = 0; ball < 156; ++ball) {
            const std::string name = "Image/Ball/Ball_" + std::to_string(ball);
            // The temporary stream creates an empty file and closes it at the end of the
            // statement; no pixels are ever written.
            std::ofstream(dir / (name + ".png"));
            nlohmann::json sheet;
            // Cells lie side by side in one row: cell 7 of ball 150 is named Ball_150_0_7 and
            // starts at x = 448.
            for (int c = 0; c < 8; ++c)
                sheet["sprites"].push_back({{"name", "Ball_" + std::to_string(ball) + "_0_" + std::to_string(c)},
                                            {"x", c * 64},
                                            {"y", 0},
                                            {"w", 64},
                                            {"h", 64}});
            std::ofstream(dir / (name + ".sheet.json")) << sheet.dump();
        }
        nlohmann::json skin;
        // Idle takes cells 0 to 5 and Hit cells 6 and 7, so the skin names all eight cells of its
        // sheet. The prefix must match the names built in the loop above.
        const std::string b = "Ball_150_0_";
        skin["Ball_Idle"] = {
            {"frames", {b + "0", b + "1", b + "2", b + "3", b + "4", b + "5"}}, {"fps", 10}, {"loop", true}};
        skin["Ball_Hit"] = {{"frames", {b + "6", b + "7"}}, {"fps", 12}, {"loop", false}};
        std::ofstream(dir / "Animation/Ball_Ani/Ball_150.json") << skin.dump();
    }
    ~SkinFiles() {
        // The overload with an error code reports failure there instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void LoadBallSkin(benchmark::State& _state) {
    // Declared before res, so the tree is written before anything is loaded and removed only after
    // res is gone. One Resources serves all iterations, so anything it keeps from the first load
    // is there for the later ones.
    SkinFiles files;
    Resources res{files.dir.string()};
    for (auto _ : _state) benchmark::DoNotOptimize(Animator::LoadOverrides(res, "Animation/Ball_Ani/Ball_150"));
}
BENCHMARK(LoadBallSkin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
