// A disk that fills up while the settings are written: the write is reported
// as failed and the file on disk stays whole, with what it held before. A
// file size limit gives the same short write and then the same error as a
// full disk (EFBIG instead of ENOSPC), without a file system of its own.
#include "standalone/settings/SettingsFileOptions.h"
#include "standalone/settings/SettingsFileSaver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace sorvenax;

namespace
{
    // Lets this process write files of at most `bytes` while it lives; the
    // signal that crossing the limit raises is ignored, the write fails.
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = previous;
            limit.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    juce::String sound (char fill)   { return "4096." + juce::String::repeatedString (juce::String::charToString (fill), 5462); }
}

TEST (FullDisk, ASaveThatDoesNotFitIsAFailureAndTheFileStaysWhole)
{
    const auto folder = juce::File::createTempFile ("full-disk");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("SorvenaX.settings");
    const auto options = sorvenax::settingsFileOptions ("SorvenaX");

    juce::PropertiesFile settings (file, options);
    sorvenax::SettingsFileSaver saver (settings, options, 3000);
    settings.setValue ("filterState", sound ('A'));
    settings.setValue ("windowX", 100);
    ASSERT_TRUE (saver.saveIfNeeded());
    const auto before = file.loadFileAsString();
    ASSERT_GT (before.length(), 5000);

    // Each way the settings reach the disk: the running saver, and the
    // framework's own save at the end.
    settings.setValue ("filterState", sound ('B'));
    {
        const ScopedFileSizeLimit limit ((rlim_t) before.length() / 2);
        EXPECT_FALSE (saver.saveIfNeeded());
        EXPECT_FALSE (settings.save());
    }

    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (juce::PropertiesFile (file, options).getValue ("filterState"), sound ('A'));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 2) << "only the file and its lock";

    // Room again: the change reaches the disk.
    EXPECT_TRUE (saver.saveIfNeeded());
    EXPECT_EQ (juce::PropertiesFile (file, options).getValue ("filterState"), sound ('B'));

    folder.deleteRecursively();
}

// A save that fails says why, in the file system's words, for as long as no
// save has succeeded: the window shows it and the last save reports it.
TEST (FullDisk, AFailedSaveIsToldUntilASaveSucceeds)
{
    const auto folder = juce::File::createTempFile ("full-disk");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("SorvenaX.settings");
    const auto options = sorvenax::settingsFileOptions ("SorvenaX");

    juce::PropertiesFile settings (file, options);
    sorvenax::SettingsFileSaver saver (settings, options, 3000);
    settings.setValue ("filterState", sound ('A'));
    ASSERT_TRUE (saver.saveIfNeeded());
    EXPECT_EQ (saver.getSaveProblem().toString(), "");

    settings.setValue ("filterState", sound ('B'));
    {
        const ScopedFileSizeLimit limit (1000);
        EXPECT_FALSE (saver.saveIfNeeded());
        EXPECT_EQ (saver.getSaveProblem().toString(), "File too large");

        // The retries of a running save, and nothing new to write: still told.
        EXPECT_FALSE (saver.saveIfNeeded());
        EXPECT_FALSE (saver.saveBeforeExit (0));
        EXPECT_EQ (saver.getSaveProblem().toString(), "File too large");
    }

    EXPECT_TRUE (saver.saveBeforeExit (0));
    EXPECT_EQ (saver.getSaveProblem().toString(), "");
    EXPECT_EQ (juce::PropertiesFile (file, options).getValue ("filterState"), sound ('B'));

    folder.deleteRecursively();
}

// Where the settings folder should be, a file: no lock file and no
// temporary file can be made there, and the reason says what is in the way.
TEST (FullDisk, AFileInPlaceOfTheFolderIsNamedAsTheReason)
{
    const auto notAFolder = juce::File::createTempFile ("not-a-folder");
    ASSERT_TRUE (notAFolder.replaceWithText ("in the way"));
    const auto options = sorvenax::settingsFileOptions ("SorvenaX");

    juce::PropertiesFile settings (notAFolder.getChildFile ("SorvenaX.settings"), options);
    sorvenax::SettingsFileSaver saver (settings, options, 3000);
    settings.setValue ("windowX", 100);

    EXPECT_FALSE (saver.saveIfNeeded());
    EXPECT_TRUE (saver.getSaveProblem().toString().contains ("is a file, not a folder")) << saver.getSaveProblem().toString();

    ASSERT_TRUE (notAFolder.deleteFile());
    ASSERT_TRUE (notAFolder.createDirectory());
    EXPECT_TRUE (saver.saveIfNeeded());
    EXPECT_EQ (saver.getSaveProblem().toString(), "");

    notAFolder.deleteRecursively();
}
