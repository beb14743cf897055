// Serving cost of the embedded web client: resolving every path of the table
// and Brotli-decoding its file, as a page load does.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "main/application_manifest.h"
#include "platform/asset_server.h"

namespace {

void BM_ResolveAndDecodeWholeTable(benchmark::State& state) {
  const vindra::platform::EmbeddedAssetTable table = vindra::app::embedded_asset_table();
  std::vector<std::string> paths;
  std::int64_t plain_bytes = 0;
  for (const auto& entry : table.entries()) {
    paths.emplace_back(entry.path);
    plain_bytes += static_cast<std::int64_t>(entry.plain_size);
  }
  for (auto _ : state) {
    for (const std::string& path : paths) {
      auto resolved = vindra::platform::resolve_asset_path(table, path);
      auto body = table.lookup(*resolved);
      benchmark::DoNotOptimize(body);
    }
  }
  state.SetBytesProcessed(state.iterations() * plain_bytes);
  state.counters["files"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_ResolveAndDecodeWholeTable)->Unit(benchmark::kMillisecond);

// One route request answered by the main page, policy included.
void BM_AnswerRoute(benchmark::State& state) {
  const auto manifest = vindra::app::build_application_manifest(vindra::app::embedded_asset_table());
  std::int64_t bytes = 0;
  for (auto _ : state) {
    auto response = vindra::platform::answer_asset_request(manifest, "/w/6f1c0b9e/d/0b7d7a4e");
    bytes += static_cast<std::int64_t>(response.body.size());
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AnswerRoute);

}  // namespace
