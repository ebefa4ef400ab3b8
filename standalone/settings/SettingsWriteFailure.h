#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// Why a file of this size cannot be written at this place, in the words of
// the file system ("Read-only file system", "No space left on device"): the
// framework's save only says that it failed. Tries it with a temporary file
// beside the target, named as the framework names its own, and removes it.
juce::String describeWhyWriteFails (const juce::File& target, size_t numBytes);

} // namespace sorvenax
