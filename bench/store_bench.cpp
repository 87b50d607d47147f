// What a durable write costs: one Set plus Flush on a real file (WAL, synchronous=FULL).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store/store.h"

namespace {

void BM_SetAndFlush(benchmark::State& state) {
    char tmpl[] = "/tmp/ps-store-bench-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    {
        auto opened = ps::Store::Open(dir);
        int i = 0;
        for (auto _ : state) {
            opened.store->SetInt("GlobalResourceKey", ++i);
            benchmark::DoNotOptimize(opened.store->Flush());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SetAndFlush)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    auto store = ps::Store::OpenInMemory();
    store->SetInt("LEVEL_KEY", 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("LEVEL_KEY", 0));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
