/*
 * Declares factories for two kinds of callables: those that turn a float and an int into display
 * text, and those that read a float back from text.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Value texts shown by hosts and the editor.
namespace sorvenax::ValueFormats
{
using ToText = std::function<juce::String (float, int)>;
using FromText = std::function<float (const juce::String&)>;

ToText decibels();
ToText hertz();
ToText seconds();
ToText milliseconds();
ToText percent();
ToText cents();
ToText semitones();
ToText octaves();
ToText pan();
ToText plain (int decimals);

FromText number();
FromText frequency();
FromText time();
FromText percentage();
} // namespace sorvenax::ValueFormats
