// Test helper: opens the store in argv[1] and sets and flushes values in a loop, printing each
// counter value after its flush returned. The crash test names a step in PS_STORE_CRASH_AT and
// the store kills the writer there; argv[2] bounds the loop in case the step is never reached.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/store.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int limit = std::atoi(argv[2]);
    auto opened = ps::Store::Open(argv[1]);
    if (!opened.store) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 1;
    }
    ps::Store& store = *opened.store;
    const int first = store.GetInt("counter", 0) + 1;
    for (int i = first; i < first + limit; ++i) {
        store.SetInt("counter", i);
        store.SetInt("k" + std::to_string(i % 20), i);
        store.SetFloat("half", static_cast<float>(i) * 0.5f);
        if (!store.Flush()) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 3;  // never killed
}
