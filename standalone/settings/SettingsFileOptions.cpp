#include "SettingsFileOptions.h"

using namespace juce;

namespace sorvenax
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
    // The application's own saver writes, a few seconds after a change: the
    // framework's would write the whole set over another copy's keys.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat        = PropertiesFile::storeAsXML;
    options.processLock          = nullptr;
    return options;
}

} // namespace sorvenax
