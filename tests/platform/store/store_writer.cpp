// Test helper: opens the store in argv[1] and sets and flushes values in a loop, printing each
// counter value after its flush returned. The crash test kills it at random moments.
#include <cstdio>
#include <string>

#include "platform/store/store.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    auto opened = ps::Store::Open(argv[1]);
    if (!opened.store) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 1;
    }
    ps::Store& store = *opened.store;
    for (int i = store.GetInt("counter", 0) + 1;; ++i) {
        store.SetInt("counter", i);
        store.SetInt("k" + std::to_string(i % 20), i);
        store.SetFloat("half", static_cast<float>(i) * 0.5f);
        if (!store.Flush()) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
