// Where the settings go when $HOME is broken.
#include "standalone/settings/UserHomeFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

using namespace sorvenax;

// Checks the decision alone: both paths are passed in, so the test neither reads nor changes the
// environment. An empty optional means HOME is left as it is; a filled one is the path to put in
// its place.
TEST (HomeFolder, AnEmptyOrRelativeHomeGivesWayToTheAccountsHome)
{
    struct Case { const char* home; const char* account; std::optional<juce::String> expected; };

    // A path has to start with a slash to count, on both sides: "home/ann" gives way to
    // "/home/ann", but an empty home stays when the account's own is "relative".
    const Case cases[] {
        { "/home/ann",  "/home/ann",  std::nullopt },          // usable: kept
        { "/tmp/other", "/home/ann",  std::nullopt },          // usable, even if not the account's
        { nullptr,      "/home/ann",  std::nullopt },          // unset: the framework asks the account itself
        { "",           "/home/ann",  juce::String ("/home/ann") },
        { "home/ann",   "/home/ann",  juce::String ("/home/ann") },
        { "~",          "/home/ann",  juce::String ("/home/ann") },
        { "",           nullptr,      std::nullopt },          // nothing better known
        { "",           "",           std::nullopt },
        { "",           "relative",   std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.home == nullptr ? "(unset)" : c.home) + " / " + juce::String (c.account == nullptr ? "(none)" : c.account));
        EXPECT_EQ (sorvenax::replacementHome (c.home, c.account), c.expected);
    }
}

// The process environment itself, and through it the framework's "~".
TEST (HomeFolder, TheSettingsFolderFollowsTheRepairedHome)
{
    const auto* account = ::getpwuid (::getuid());
    ASSERT_NE (account, nullptr);

    // A copy, because the pointer from getenv may no longer be valid once setenv has run.
    const juce::String saved (::getenv ("HOME"));

    for (const char* broken : { "", "relative/home" })
    {
        ::setenv ("HOME", broken, 1);
        sorvenax::useAccountHomeWhenHomeIsUnusable();
        // EXPECT rather than ASSERT once HOME has been changed: a fatal failure would return
        // before the last setenv and leave later tests with a broken HOME.
        EXPECT_STREQ (::getenv ("HOME"), account->pw_dir);
        EXPECT_EQ (juce::File ("~/.SorvenaX").getFullPathName(), juce::String (account->pw_dir) + "/.SorvenaX");
    }

    ::setenv ("HOME", saved.toRawUTF8(), 1);
}
