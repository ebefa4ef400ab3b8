/*
 * Describes an application's settings file: one per user, stored as XML, named after the
 * application.
 */
#include "SettingsFileOptions.h"

namespace juce
{

PropertiesFile::Options settingsFileOptions (const String& applicationName)
{
    PropertiesFile::Options options;
    options.applicationName      = applicationName;
    options.filenameSuffix       = ".settings";
    options.osxLibrarySubFolder  = "Application Support";
    options.folderName           = {};
    options.commonToAllUsers     = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave            = false;
    // Each change restarts this wait, so a burst of changes is written once, three seconds after
    // the last.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat        = PropertiesFile::storeAsXML;
    options.processLock          = nullptr;
    return options;
}

} // namespace juce
