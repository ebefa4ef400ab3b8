#include "SessionSettings.h"
#include "../settings/SettingsFileOptions.h"
#include "../settings/UnreadableSettingsCopy.h"

using namespace juce;

namespace sorvenax
{

namespace
{
    PropertiesFile::Options readOnlyOptions()
    {
        auto options = settingsFileOptions ("SorvenaX");
        // Not even at destruction: only a save asked for by the session manager writes.
        options.doNotSave = true;
        return options;
    }

    File fileFor (const String& path)
    {
        // The path with the settings file's extension, beside anything else of the session.
        return File::getCurrentWorkingDirectory().getChildFile (path + settingsFileOptions ("SorvenaX").filenameSuffix);
    }
}

SessionSettings::SessionSettings (const String& path)
    : settings (fileFor (path), readOnlyOptions())
{
    const auto file = settings.getFile();
    unreadable = file.exists() && ! settings.isValidFile();

    if (unreadable)
        keepUnreadableCopyOf (file);

    lastSaved = settings.getAllProperties();
    settings.addChangeListener (this);
}

SessionSettings::~SessionSettings()
{
    settings.removeChangeListener (this);
}

bool SessionSettings::save (String& whyNot)
{
    const auto file = settings.getFile();
    auto options = settingsFileOptions ("SorvenaX");
    options.doNotSave = false;

    const auto current = settings.getAllProperties();
    bool written = false;

    if (! file.getParentDirectory().createDirectory())
    {
        whyNot = "Cannot create the folder " + file.getParentDirectory().getFullPathName();
        return false;
    }

    {
        // Whatever a damaged file on disk held is not carried over.
        PropertiesFile writer (file, options);
        writer.clear();

        for (auto& key : current.getAllKeys())
            writer.setValue (key, current[key]);

        written = writer.save();
        // The writer's own destructor must not try again.
        writer.setNeedsToBeSaved (false);
    }

    if (! written)
    {
        whyNot = "Cannot write " + file.getFullPathName();
        return false;
    }

    lastSaved = current;
    updateDirty();
    return true;
}

void SessionSettings::takeCurrentAsSaved()
{
    lastSaved = settings.getAllProperties();
    updateDirty();
}

void SessionSettings::changeListenerCallback (ChangeBroadcaster*)
{
    updateDirty();
}

void SessionSettings::updateDirty()
{
    const auto nowDirty = settings.getAllProperties() != lastSaved;

    if (nowDirty == dirty)
        return;

    dirty = nowDirty;

    if (onDirtyChanged != nullptr)
        onDirtyChanged (dirty);
}

} // namespace sorvenax
