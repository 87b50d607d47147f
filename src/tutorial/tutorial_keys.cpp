/*
 * Sets the tutorials' progress flags in the store; the restart and done helpers all go through
 * WriteTutorialKey.
 */
#include "tutorial/tutorial_keys.h"

#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps {

void WriteTutorialKey(Store& store, const char* key, int value) {
    store.SetInt(key, value);
    if (!store.Flush()) Log::Error("tutorial: '{}' was not written to the save file", key);
}

void RestartGameplayTutorial(Store& store) {
    WriteTutorialKey(store, kGameplayTutorialKey, 0);
}

void RestartMenuTutorial(Store& store) {
    WriteTutorialKey(store, kMenuTutorialKey, 0);
}

// The gameplay key is flushed before the menu key is set, so a crash between the two leaves only
// the first changed.
void SetTutorialsDone(Store& store, bool done) {
    WriteTutorialKey(store, kGameplayTutorialKey, done ? 1 : 0);
    WriteTutorialKey(store, kMenuTutorialKey, done ? 1 : 0);
}

}  // namespace ps
