// A reset deletes the synth before it loads the next one; the synth's library
// (and whatever it pulled in) must stay loaded through that gap.
#include "support/SynthFixture.h"
#include "support/TestSynthLocation.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace sorvenax;

namespace
{
    // The loaded library's entry point, or null when the library is not loaded.
    void* entryPointIfLoaded (const juce::File& library)
    {
        auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

        if (handle == nullptr)
            return nullptr;

        auto* entry = dlsym (handle, "VSTPluginMain");
        dlclose (handle);
        return entry;
    }
}

// The plain fault-test synth: a library the system would unload (the stand-in
// synth's own C++ runtime symbols already keep it loaded, so it shows nothing).
TEST (PluginModuleKeeper, TheSynthsLibraryStaysLoadedWhenItsLastInstanceGoes)
{
    ScopedSynthLocation location (ScopedSynthLocation::Contents::nothing);
    ScopedAlertRecorder alerts;
    const auto library = location.getFolder().getChildFile ("SorvenaX.so");
    ASSERT_TRUE (juce::File (SORVENAX_TEST_FAULT_SYNTHS_DIR).getChildFile ("plain/SorvenaX.so").copyFileTo (library));

    auto first = loadHostedSynth();
    ASSERT_NE (first, nullptr);
    const auto* entryWhileHosted = entryPointIfLoaded (library);
    ASSERT_NE (entryWhileHosted, nullptr);

    first.reset();
    EXPECT_EQ (entryPointIfLoaded (library), entryWhileHosted);

    // The next instance comes from the same loaded copy, not a reloaded one.
    auto second = loadHostedSynth();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (entryPointIfLoaded (library), entryWhileHosted);
    EXPECT_TRUE (alerts.alerts.empty());
}
