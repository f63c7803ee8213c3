#pragma once

// Every switch of the persistence layer that only tests use. The program
// never sets one. Where the preferences file lives is not one of them: tests
// point the user's configuration folder (XDG_CONFIG_HOME) at a folder of
// their own (tests/support/ScopedPrefs.h, tests/support/UserFolders.h). The
// platform layer's switches are in platform/PlatformTestSeams.h. The tests
// that set a switch are found by its name (grep -rn DropPreferences tests/).
namespace vy::PersistenceTestSeams {

// ---- A new run of the program ------------------------------------------------
// Drops both preference stores (Prefs), as they are at program start: the
// next LoadPreferences reads the file into empty stores, and nothing set
// before is saved any more. tests/support/ScopedPrefs.h sets it around each
// test that uses the preferences; others set it for a restart, to read back
// what the program wrote at quit.
void DropPreferences();

} // namespace vy::PersistenceTestSeams
