#pragma once

// Every switch of the persistence layer that only tests use. The program
// never sets one. Where the preferences file lives is not one of them: tests
// point the user's configuration folder (XDG_CONFIG_HOME) at a folder of
// their own (tests/support/ScopedPrefs.h, tests/support/UserFolders.h). The
// platform layer's switches are in platform/PlatformTestSeams.h.
namespace vy::PersistenceTestSeams {

// ---- A new run of the program ------------------------------------------------
// Drops both preference stores (Prefs), as they are at program start: the
// next LoadPreferences reads the file into empty stores, and nothing set
// before is saved any more.
//
// Set by tests/support/ScopedPrefs.h (each test starts and ends with empty
// stores; used by tests/persistence/PrefsTest.cpp,
// tests/persistence/FileWriterFaultsTest.cpp, tests/app/AppFixture.h,
// tests/app/RealWindowsFixture.h, tests/window/MainWindowTest.cpp and
// tests/window/PlaybackTest.cpp), and directly by
// tests/persistence/PrefsTest.cpp, tests/app/PreferencesTest.cpp and
// tests/app/HostileInputTest.cpp (a restart, to read back what the program
// wrote at quit) and tests/movie_widgets/CompressionSettingsDialogTest.cpp
// (each dialog starts from no remembered choice).
void DropPreferences();

} // namespace vy::PersistenceTestSeams
