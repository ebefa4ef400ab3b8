#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// Points $HOME at a fresh temp folder for the life of the object, so that no
// test ever reads or writes the real user's settings.
class PrivateHome
{
public:
    PrivateHome();
    ~PrivateHome();

    PrivateHome (const PrivateHome&) = delete;
    PrivateHome& operator= (const PrivateHome&) = delete;

private:
    juce::File folder;
};

} // namespace sorvenax
