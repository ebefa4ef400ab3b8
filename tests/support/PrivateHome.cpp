/*
 * Backs a temporary HOME: an unused folder name is picked, the directory made, exported and
 * finally deleted recursively.
 */
#include "PrivateHome.h"

#include <cstdlib>

namespace sorvenax
{

PrivateHome::PrivateHome()
    : folder (juce::File::createTempFile ("sorvenax-test-home"))
{
    folder.createDirectory();
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

PrivateHome::~PrivateHome()
{
    folder.deleteRecursively();
}

} // namespace sorvenax
