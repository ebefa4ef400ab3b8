#pragma once

#include "SettingsFileLock.h"

#include <juce_data_structures/juce_data_structures.h>

namespace sorvenax
{

// Writes the per-user settings file while the application runs, a few
// seconds after a change (a burst of changes is one write), and once more
// when it ends.
//
// Another copy of the application may run with the same file. A save
// therefore writes only the keys this copy changed since it last read or
// wrote the file, over what is on disk at that moment, under a lock that
// every copy takes; where both changed a key, the later save wins. A key
// changed and changed back in between is written too: the file may hold
// the other copy's value by now. A value stored through storeUntouched()
// (one this copy's user never chose, for a key it never read) fills in
// the file only where no other copy has written that key. A
// symbolic link is followed, so the write lands in the file it points to.
// Each write goes to a temporary file that is synced and renamed over the
// old one: the file on disk is always whole. A write that fails is told
// once on standard error and kept in getSaveProblem() until one succeeds.
class SettingsFileSaver : private juce::ChangeListener,
                          private juce::Timer
{
public:
    SettingsFileSaver (juce::PropertiesFile& settingsToSave,
                       const juce::PropertiesFile::Options& fileOptions,
                       int millisecondsBeforeSaving);
    ~SettingsFileSaver() override;

    // Writes what changed now. False when it could not be written (the other
    // copy held the lock for too long, or the file system refused).
    bool saveIfNeeded (int lockTimeoutMs = 200);

    // The last write: waits a little longer for the other copy, then writes
    // anyway rather than lose the user's work. False when it failed: this
    // run's changes are lost.
    bool saveBeforeExit (int lockTimeoutMs = 2000);

    // Empty while the settings reach the file; otherwise why the last save
    // did not, for the window to show.
    juce::Value& getSaveProblem() noexcept      { return saveProblem; }

    // The file a save writes: the settings file, or what its links lead to.
    static juce::File resolveLinks (const juce::File& file);

    // The lock beside the settings file; two copies with the same file share it.
    static juce::File lockFileFor (const juce::File& settingsFile);

    // Stores a value this copy's user never chose (a default, or where the
    // copy placed its window by itself). For a key the settings do not hold
    // yet, a save writes it only where the file still has none, so a first
    // start leaves a complete file without overwriting what another copy's
    // user did meanwhile; for a key they hold, it is stored as any value is.
    // Settings that no saver writes simply take the value.
    static void storeUntouched (juce::PropertySet& settings, const juce::String& key, const juce::var& value);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    bool write (int lockTimeoutMs, bool evenWithoutLock);
    void removeLeftoverTemporaryFiles();
    void noteChangedKeys();
    void noteUntouched (const juce::String& key, const juce::var& value);
    void noteFailure (const juce::String& reason);
    void noteWrittenWithoutLock();

    juce::PropertiesFile& settings;
    juce::PropertiesFile::Options writerOptions;
    const int delayMs;
    int retryDelayMs;

    // The values as this copy last saw them: when it read or wrote the file,
    // or at its last change message. What differs from them is a change.
    juce::StringPairArray lastSeen;

    // Every key this copy changed since it last read or wrote the file.
    juce::StringArray changedSinceSync;

    // Keys stored through storeUntouched() since then, and not changed after.
    juce::StringArray untouchedSinceSync;
    SettingsFileLock lock;
    juce::Value saveProblem;
    juce::String unsavedRunSaidFor;    // the reason the last "not saved" line gave
    bool toldWrittenWithoutLock = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileSaver)
};

} // namespace sorvenax
