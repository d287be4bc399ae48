// The whole generation of pictures, sounds, the resource library and the cursor, into a scratch
// program folder: the build runs it whenever a generator source changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

static void BM_GenerateAllAssets(benchmark::State& state) {
  const std::string out = MJ_ASSET_SCRATCH;
  const std::string cmd = std::string(MJ_ASSET_GENERATOR) + " --out " + out + " > /dev/null";
  for (auto _ : state) {
    int rc = std::system(("rm -rf " + out).c_str());
    rc |= std::system(cmd.c_str());
    if (rc != 0) state.SkipWithError("the generator failed");
  }
}
BENCHMARK(BM_GenerateAllAssets)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
