// What a durable write costs: one Set plus Flush on a real file (WAL, synchronous=FULL), and
// what a start costs: open, check and rotate the backups of a small progression.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

void BM_OpenAStartedStore(benchmark::State& state) {
    char tmpl[] = "/tmp/ps-store-bench-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    {
        auto opened = ps::Store::Open(dir);
        opened.store->SetInt("LEVEL_KEY", 3);
        opened.store->SetFloat("GlobalResourceKey", 1234.5f);
        for (int i = 0; i < 40; ++i)
            opened.store->SetInt("card" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto opened = ps::Store::Open(dir);
        benchmark::DoNotOptimize(opened.store->GetInt("LEVEL_KEY", 0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenAStartedStore)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    auto store = ps::Store::OpenInMemory();
    store->SetInt("LEVEL_KEY", 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("LEVEL_KEY", 0));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
