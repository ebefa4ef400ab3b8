// The application's entry point. Where JACK is Linux's, the application run
// with JackPortLister::argument is the helper that lists JACK's ports for its
// scans, and nothing else.
#include "StandaloneFilterApp.h"

#if JUCE_LINUX || JUCE_BSD
 #include "audio/JackPortLister.h"
 #include "audio/JackPortScan.h"

JUCE_CREATE_APPLICATION_DEFINE (juce::StandaloneFilterApp)

int main (int argc, char* argv[])
{
    if (sorvenax::JackPortLister::isRequested (argc, argv))
        return sorvenax::JackPortLister::run();

    sorvenax::scanJackPortsInHelperProcesses();

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
#else
START_JUCE_APPLICATION (juce::StandaloneFilterApp)
#endif
