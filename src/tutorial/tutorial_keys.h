// The tutorials' stored keys and the way back to their start. Each tutorial runs while its key
// is 0 (or absent) and writes 1 when done; writing 0 again restarts it at its next scene.
#pragma once

namespace ps {

class Store;

inline constexpr const char* kGameplayTutorialKey = "GameplayTutorial";
inline constexpr const char* kMenuTutorialKey = "MenuTutorial";

// Each writes its key and flushes at once; a failed write is one error line.
void RestartGameplayTutorial(Store& store);
void RestartMenuTutorial(Store& store);
// Both done (a player past them) or both fresh (run again).
void SetTutorialsDone(Store& store, bool done);
// Writes `key` = `value` and flushes: the launch routing reads these keys, so a crash right after
// a tutorial must not send the player through it again.
void WriteTutorialKey(Store& store, const char* key, int value);

}  // namespace ps
