/*
 * Copies a non-empty settings file to a free name beside it and leaves the original in place.
 */
#include "UnreadableSettingsCopy.h"

using namespace juce;

namespace sorvenax
{

bool keepUnreadableCopyOf (const File& settingsFile)
{
    if (! settingsFile.existsAsFile() || settingsFile.getSize() <= 0)
        return false;

    return settingsFile.copyFileTo (settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable")
                                                .getNonexistentSibling (false));
}

} // namespace sorvenax
