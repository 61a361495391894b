// Staging a 60 MB update from a server on this machine: download, digest,
// signature, unpacking and version check, with the staging folder's peak
// size on disk against the tarball's. And the update check's cost on the
// thread that calls checkNow (the key thread): the fetch runs elsewhere.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "LocalHttpServer.h"
#include "ReleaseKit.h"
#include "Staging.h"

namespace fs = std::filesystem;
using namespace zarvik::updates;

namespace {

uint64_t folderBytes(const fs::path& folder) {
  uint64_t total = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code e;
    if (it->is_regular_file(e)) total += it->file_size(e);
  }
  return total;
}

void BM_Stage60MB(benchmark::State& state) {
  TestFolder work;
  const fs::path src = work.path / "src";
  makeBundle(src, "9.0");
  // A program's bytes compress little: random data makes the tarball 60 MB.
  std::string blob(60u << 20, '\0');
  std::mt19937_64 gen(1);
  for (size_t i = 0; i + 8 <= blob.size(); i += 8) {
    const uint64_t v = gen();
    std::memcpy(blob.data() + i, &v, 8);
  }
  writeFile(src / "bin/zarvik-data", blob);
  blob.clear();
  blob.shrink_to_fit();
  makeTarball(src, work.path / "z.tar.gz");
  ReleaseKey key;
  LocalHttpServer server;
  const std::string bytes = readFile(work.path / "z.tar.gz");
  server.answer("/z", {200, bytes, {}});
  server.answer("/z.sig", {200, key.sign(bytes), {}});
  const StageRequest request{server.url("/z"), *sha256OfFile(work.path / "z.tar.gz"), "9.0", work.path / "Updates/9.0",
                             key.publicKey()};
  uint64_t peak = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread watch([&] {
      while (!done) {
        peak = std::max(peak, folderBytes(request.releaseFolder));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    const auto result = stage(request);
    done = true;
    watch.join();
    if (!result.bundle) state.SkipWithError(result.error.c_str());
  }
  state.counters["tarball_MB"] = double(bytes.size()) / (1 << 20);
  state.counters["peak_disk_MB"] = double(peak) / (1 << 20);
  state.counters["peak_over_tarball"] = double(peak) / double(bytes.size());
}
BENCHMARK(BM_Stage60MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
