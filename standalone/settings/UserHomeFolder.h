#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvenax
{

// $HOME decides where the settings file lives. An empty or relative value
// (a broken session script, `env HOME= ...`) would put it at the root of the
// file system or wherever the process happened to start, so the account's
// home from the password database is used instead. Call before anything
// resolves "~".
void useAccountHomeWhenHomeIsUnusable();

// The home to use instead of the given $HOME (null when unset), or nothing
// when $HOME is usable or there is nothing better.
std::optional<juce::String> replacementHome (const char* homeVariable, const char* accountHome);

} // namespace sorvenax
