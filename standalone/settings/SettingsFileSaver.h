#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{

// Writes the per-user settings file while the application runs, a few
// seconds after a change (a burst of changes is one write), and once more
// when it ends.
//
// Another copy of the application may run with the same file. A save
// therefore writes only the keys this copy changed since it last read or
// wrote the file, over what is on disk at that moment, under a lock that
// every copy takes; where both changed a key, the later save wins. A
// symbolic link is followed, so the write lands in the file it points to.
// Each write goes to a temporary file that is synced and renamed over the
// old one: the file on disk is always whole.
class SettingsFileSaver : private ChangeListener,
                          private Timer
{
public:
    SettingsFileSaver (PropertiesFile& settingsToSave,
                       const PropertiesFile::Options& fileOptions,
                       int millisecondsBeforeSaving);
    ~SettingsFileSaver() override;

    // Writes what changed now. False when it could not be written (the other
    // copy held the lock for too long, or the file system refused).
    bool saveIfNeeded (int lockTimeoutMs = 200);

    // The last write: waits a little longer for the other copy, then writes
    // anyway rather than lose the user's work.
    void saveBeforeExit (int lockTimeoutMs = 2000);

    // The file a save writes: the settings file, or what its links lead to.
    static File resolveLinks (const File& file);

    // The lock beside the settings file; two copies with the same file share it.
    static File lockFileFor (const File& settingsFile);

private:
    void changeListenerCallback (ChangeBroadcaster*) override;
    void timerCallback() override;

    bool write (int lockTimeoutMs, bool evenWithoutLock);
    void removeLeftoverTemporaryFiles();

    PropertiesFile& settings;
    PropertiesFile::Options writerOptions;
    const int delayMs;
    int retryDelayMs;

    // The values as this copy last read them from, or wrote them to, the file.
    StringPairArray lastSynced;
    InterProcessLock lock;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileSaver)
};

} // namespace juce
