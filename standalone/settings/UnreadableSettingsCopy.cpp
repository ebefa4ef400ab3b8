#include "UnreadableSettingsCopy.h"

namespace juce
{

bool keepUnreadableCopyOf (const File& settingsFile)
{
    if (! settingsFile.existsAsFile() || settingsFile.getSize() <= 0)
        return false;

    return settingsFile.copyFileTo (settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable")
                                                .getNonexistentSibling (false));
}

} // namespace juce
