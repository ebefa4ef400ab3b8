// The application's entry point.
#include "StandaloneFilterApp.h"

START_JUCE_APPLICATION (juce::StandaloneFilterApp)
