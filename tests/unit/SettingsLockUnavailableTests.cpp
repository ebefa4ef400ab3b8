// A lock that cannot be had at all (a home on a network file system without
// a lock manager refuses every lock with ENOLCK; here the lock's path is
// taken by a folder) is no reason to lose the user's changes: every save
// writes without it, as the last save does when the other copy holds it.
#include "standalone/settings/SettingsFileOptions.h"
#include "standalone/settings/SettingsFileSaver.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (SettingsLockUnavailable, RunningSavesWriteWithoutIt)
{
    const auto folder = juce::File::createTempFile ("no-lock");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("SorvenaX.settings");
    ASSERT_TRUE (SettingsFileSaver::lockFileFor (file).createDirectory());
    const auto options = settingsFileOptions ("SorvenaX");

    juce::PropertiesFile settings (file, options);
    SettingsFileSaver saver (settings, options, 3000);

    settings.setValue ("windowX", 100);
    EXPECT_TRUE (saver.saveIfNeeded());
    settings.setValue ("windowX", 300);
    EXPECT_TRUE (saver.saveIfNeeded());

    EXPECT_EQ (juce::PropertiesFile (file, options).getValue ("windowX"), "300");
    EXPECT_EQ (saver.getSaveProblem().toString(), "");

    folder.deleteRecursively();
}
