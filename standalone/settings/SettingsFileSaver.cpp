#include "SettingsFileSaver.h"
#include "SettingsWriteFailure.h"

#include <cstdio>
#include <utility>

using namespace juce;

namespace sorvenax
{

File SettingsFileSaver::resolveLinks (const File& file)
{
    auto target = file;

    // A loop of links ends somewhere; writing over the last one seen is
    // then as good as anything.
    for (int i = 0; i < 40 && target.isSymbolicLink(); ++i)
        target = target.getLinkedTarget();

    return target;
}

File SettingsFileSaver::lockFileFor (const File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
}

// Every saver of this process, for storeUntouched(); message thread only.
static Array<SettingsFileSaver*>& runningSavers()
{
    static Array<SettingsFileSaver*> savers;
    return savers;
}

void SettingsFileSaver::storeUntouched (PropertySet& settingsToStoreIn, const String& key, const var& value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! settingsToStoreIn.containsKey (key))
    {
        for (auto* saver : runningSavers())
        {
            if (static_cast<PropertySet*> (&saver->settings) == &settingsToStoreIn)
            {
                saver->noteUntouched (key, value);
                return;
            }
        }
    }

    settingsToStoreIn.setValue (key, value);
}

// The framework's lock keeps its file under /var/tmp by name; an absolute
// name puts it beside the settings, where only this user can reach it.
SettingsFileSaver::SettingsFileSaver (PropertiesFile& settingsToSave,
                                      const PropertiesFile::Options& fileOptions,
                                      int millisecondsBeforeSaving)
    : settings (settingsToSave),
      writerOptions (fileOptions),
      delayMs (jmax (1, millisecondsBeforeSaving)),
      retryDelayMs (delayMs),
      lastSeen (settingsToSave.getAllProperties()),
      lock (lockFileFor (settingsToSave.getFile()))
{
    // The writer never saves by itself and never takes a lock of its own:
    // it runs while this one is held.
    writerOptions.millisecondsBeforeSaving = -1;
    writerOptions.processLock = nullptr;

    removeLeftoverTemporaryFiles();
    settings.addChangeListener (this);
    runningSavers().add (this);
}

SettingsFileSaver::~SettingsFileSaver()
{
    runningSavers().removeAllInstancesOf (this);
    settings.removeChangeListener (this);
}

// The framework names a save's temporary file <name>_temp<1 to 8 hex digits><ext>,
// with a number after it in the rare case that name is taken. Anything else
// that merely starts the same way is the user's.
static bool isTemporaryFileOfASaveOf (const File& target, const String& fileName)
{
    const auto prefix = target.getFileNameWithoutExtension() + "_temp";
    const auto extension = target.getFileExtension();

    if (! fileName.startsWith (prefix) || ! fileName.endsWith (extension)
         || fileName.length() <= prefix.length() + extension.length())
        return false;

    const auto middle = fileName.substring (prefix.length(), fileName.length() - extension.length());
    int hexDigits = 0;

    while (hexDigits < middle.length() && hexDigits < 8 && CharacterFunctions::getHexDigitValue (middle[hexDigits]) >= 0
            && ! CharacterFunctions::isUpperCase (middle[hexDigits]))
        ++hexDigits;

    if (hexDigits == 0)
        return false;

    auto number = middle.substring (hexDigits);

    if (number.startsWithChar ('_'))
        number = number.substring (1);

    return number.isEmpty() ? middle.length() == hexDigits : number.containsOnly ("0123456789");
}

// A save that was killed leaves its temporary file beside the settings, as
// large as the settings were; nobody else would ever remove it.
void SettingsFileSaver::removeLeftoverTemporaryFiles()
{
    const auto target = resolveLinks (settings.getFile());
    const auto pattern = target.getFileNameWithoutExtension() + "_temp*" + target.getFileExtension();
    auto leftovers = target.getParentDirectory().findChildFiles (File::findFiles, false, pattern);
    leftovers.removeIf ([&target] (const File& file) { return ! isTemporaryFileOfASaveOf (target, file.getFileName()); });

    if (leftovers.isEmpty())
        return;

    // Another copy saving right now holds the lock over its temporary file.
    if (lock.enter (1000) != SettingsFileLock::Outcome::taken)
        return;

    for (auto& file : leftovers)
        if (! file.isSymbolicLink())
            file.deleteFile();

    lock.exit();
}

void SettingsFileSaver::noteChangedKeys()
{
    const auto current = settings.getAllProperties();

    for (auto& key : current.getAllKeys())
        if (! lastSeen.containsKey (key) || lastSeen[key] != current[key])
            changedSinceSync.addIfNotAlreadyThere (key);

    for (auto& key : lastSeen.getAllKeys())
        if (! current.containsKey (key))
            changedSinceSync.addIfNotAlreadyThere (key);

    lastSeen = current;
}

void SettingsFileSaver::noteUntouched (const String& key, const var& value)
{
    // What changed before stays a change: a key this copy removed (a reset)
    // and then stored again is written.
    noteChangedKeys();
    settings.setValue (key, value);
    lastSeen.set (key, settings.getValue (key));

    if (! changedSinceSync.contains (key))
        untouchedSinceSync.addIfNotAlreadyThere (key);
}

void SettingsFileSaver::changeListenerCallback (ChangeBroadcaster*)
{
    noteChangedKeys();

    // The first change starts the clock; later ones ride along, so a change
    // never waits longer than the delay, however long the user keeps editing.
    if (! isTimerRunning())
        startTimer (retryDelayMs);
}

void SettingsFileSaver::timerCallback()
{
    stopTimer();

    if (saveIfNeeded())
    {
        retryDelayMs = delayMs;
        return;
    }

    // A file system that refuses is asked again, ever more rarely.
    retryDelayMs = jmin (retryDelayMs * 2, 60000);
    startTimer (retryDelayMs);
}

bool SettingsFileSaver::saveIfNeeded (int lockTimeoutMs)
{
    return write (lockTimeoutMs, false);
}

bool SettingsFileSaver::saveBeforeExit (int lockTimeoutMs)
{
    stopTimer();
    const auto written = write (lockTimeoutMs, true);

    // Never a whole-file write by the framework behind this one's back.
    settings.setNeedsToBeSaved (false);

    // The end may save twice (before the audio is let go of, and last): one line for one loss.
    if (! written && std::exchange (unsavedRunSaidFor, saveProblem.toString()) != saveProblem.toString())
        std::fprintf (stderr, "%s: the settings of this run were not saved: %s\n",
                      writerOptions.applicationName.toRawUTF8(), saveProblem.toString().toRawUTF8());

    return written;
}

void SettingsFileSaver::noteFailure (const String& reason)
{
    // Said once; the timer's retries repeat it only when the reason changes.
    if (saveProblem.toString() == reason)
        return;

    std::fprintf (stderr, "%s: cannot save the settings to %s: %s\n", writerOptions.applicationName.toRawUTF8(),
                  resolveLinks (settings.getFile()).getFullPathName().toRawUTF8(), reason.toRawUTF8());
    saveProblem = reason;
}

void SettingsFileSaver::noteWrittenWithoutLock()
{
    if (std::exchange (toldWrittenWithoutLock, true))
        return;

    std::fprintf (stderr, "%s: the settings are written without a lock (%s): two copies of the app may overwrite each other's changes\n",
                  writerOptions.applicationName.toRawUTF8(), lock.getProblem().toRawUTF8());
}

bool SettingsFileSaver::write (int lockTimeoutMs, bool evenWithoutLock)
{
    noteChangedKeys();
    const auto current = settings.getAllProperties();

    StringArray changedKeys, removedKeys, untouchedKeys;

    for (auto& key : changedSinceSync)
        (current.containsKey (key) ? changedKeys : removedKeys).add (key);

    for (auto& key : untouchedSinceSync)
        if (current.containsKey (key) && ! changedSinceSync.contains (key))
            untouchedKeys.add (key);

    if (changedKeys.isEmpty() && removedKeys.isEmpty() && untouchedKeys.isEmpty())
    {
        untouchedSinceSync.clear();
        settings.setNeedsToBeSaved (false);
        return true;
    }

    // Where no lock can be had at all, no copy has one: waiting would only
    // lose the changes.
    const auto lockOutcome = lock.enter (lockTimeoutMs);
    const bool locked = lockOutcome == SettingsFileLock::Outcome::taken;

    if (lockOutcome == SettingsFileLock::Outcome::heldByAnotherCopy && ! evenWithoutLock)
        return false;

    bool written = true, saved = false;
    const auto target = resolveLinks (settings.getFile());

    {
        PropertiesFile onDisk (target, writerOptions);

        // What is on disk cannot be read: nothing of another copy's to keep.
        if (! onDisk.isValidFile())
            changedKeys = current.getAllKeys();
        else
            for (auto& key : untouchedKeys)
                if (! onDisk.containsKey (key))   // no other copy wrote it since this one read the file
                    changedKeys.add (key);

        if (changedKeys.size() + removedKeys.size() > 0)
        {
            for (auto& key : changedKeys)
                onDisk.setValue (key, current[key]);

            for (auto& key : removedKeys)
                onDisk.removeValue (key);

            written = saved = onDisk.save();

            if (! written)
                noteFailure (describeWhyWriteFails (target, (size_t) onDisk.createXml ("PROPERTIES")->toString().getNumBytesAsUTF8()));
        }
    }

    if (locked)
        lock.exit();

    if (written)
    {
        changedSinceSync.clear();
        untouchedSinceSync.clear();
        settings.setNeedsToBeSaved (false);
        saveProblem = String();

        if (saved && lockOutcome == SettingsFileLock::Outcome::unavailable)
            noteWrittenWithoutLock();
    }

    return written;
}

} // namespace sorvenax
