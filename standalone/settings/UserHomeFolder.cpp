/*
 * Points HOME at the account's home when its own value is not an absolute path; on Windows the
 * call does nothing.
 */
#include "UserHomeFolder.h"

#if ! JUCE_WINDOWS
 #include <pwd.h>
 #include <stdlib.h>
 #include <unistd.h>
#endif

using namespace juce;

namespace sorvenax
{

std::optional<String> replacementHome (const char* homeVariable, const char* accountHome)
{
    // Unset is fine: the framework then asks the password database itself.
    if (homeVariable == nullptr || *homeVariable == '/')
        return std::nullopt;

    // A relative account home would be no better than the value it replaces.
    if (accountHome == nullptr || *accountHome != '/')
        return std::nullopt;

    return String (CharPointer_UTF8 (accountHome));
}

void useAccountHomeWhenHomeIsUnusable()
{
   #if ! JUCE_WINDOWS
    // Null when the user id has no entry; HOME is then left alone.
    const auto* account = ::getpwuid (::getuid());

    if (auto home = replacementHome (::getenv ("HOME"), account != nullptr ? account->pw_dir : nullptr))
        ::setenv ("HOME", home->toRawUTF8(), 1);
   #endif
}

} // namespace sorvenax
