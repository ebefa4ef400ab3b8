#pragma once

#include <juce_core/juce_core.h>

// The text form of MemoryBlock::toBase64Encoding ("<byte count>.<characters>")
// read without trusting the count: MemoryBlock::fromBase64Encoding allocates
// whatever the count says, so a negative or oversized one in damaged text
// would abort the process.
namespace sorvenax::Base64StateText
{
    // True when the text has a full stop and the count before it is a plain
    // decimal that fits an int and that the characters after it can fill.
    bool hasSoundByteCount (const juce::String& text);

    // Decodes only text with a sound count; false (and nothing decoded) otherwise.
    bool decode (const juce::String& text, juce::MemoryBlock& data);
}
