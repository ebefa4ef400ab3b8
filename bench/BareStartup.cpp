// The reference for the start-up figure: the least a program must do to show
// the synth's editor. It scans the synth with the VST 2 format, creates one
// instance and shows that instance's editor in a window; no device, no
// settings. With SORVENAX_BENCH_PHASES=1 it prints when each step ends
// (CLOCK_MONOTONIC, ms) on stderr.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
    // The environment is read once, at the first call. CLOCK_MONOTONIC has one origin for the
    // whole machine, so a script can set these times against a start time it took itself: 12 s and
    // 345678000 ns print as 12345.678.
    void phase (const char* name)
    {
        static const bool enabled = std::getenv ("SORVENAX_BENCH_PHASES") != nullptr;

        if (! enabled)
            return;

        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        std::fprintf (stderr, "phase %s %.3f\n", name, (double) now.tv_sec * 1.0e3 + (double) now.tv_nsec * 1.0e-6);
    }

    // Directory and file name are simply joined, so the variable's value has to end in '/'.
    juce::String synthPath()
    {
        const char* dir = std::getenv ("SORVENAX_TEST_SYNTH_DIR");
        return juce::String (dir != nullptr ? dir : "") + "SorvenaX.so";
    }

    class EditorWindow final : public juce::DocumentWindow
    {
    public:
        explicit EditorWindow (juce::AudioProcessorEditor* editor)
            : DocumentWindow ("SorvenaX bare start-up", juce::Colours::black, DocumentWindow::closeButton)
        {
            // The window takes ownership of the editor and, through the true, sizes itself to fit
            // it. The next line therefore centres the window at the size the editor asked for.
            setContentOwned (editor, true);
            centreWithSize (getWidth(), getHeight());
        }

        void closeButtonPressed() override   { juce::JUCEApplication::quit(); }
    };

    class BareStartupApp final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override      { return "SorvenaX bare start-up"; }
        const juce::String getApplicationVersion() override   { return "1.0.0"; }
        bool moreThanOneInstanceAllowed() override            { return true; }

        void initialise (const juce::String&) override
        {
            phase ("initialise");
            // The only format added, which is why getFormat (0) below is the VST 2 one.
            formats.addFormat (new juce::VSTPluginFormat());

            juce::OwnedArray<juce::PluginDescription> types;
            juce::KnownPluginList known;
            known.scanAndAddFile (synthPath(), true, types, *formats.getFormat (0));
            phase ("scanned");

            if (types.isEmpty())
            {
                std::fprintf (stderr, "No synth at %s\n", synthPath().toRawUTF8());
                // quit() only asks the message loop to end, so the return is needed to keep the
                // code below from using the empty list.
                setApplicationReturnValue (1);
                quit();
                return;
            }

            juce::String error;
            instance = formats.createPluginInstance (*types[0], 44100.0, 512, error);
            phase ("instantiated");

            if (instance == nullptr)
            {
                setApplicationReturnValue (1);
                quit();
                return;
            }

            auto* editor = instance->createEditor();
            phase ("editor created");

            window = std::make_unique<EditorWindow> (editor);
            window->setVisible (true);
            // Marks the return from setVisible; painting comes later, from the message loop.
            phase ("window shown");
        }

        void shutdown() override
        {
            // The window owns the editor, and an editor must be deleted before the processor it
            // belongs to. After a failed start both pointers are null and the resets do nothing.
            window.reset();
            instance.reset();
        }

    private:
        juce::AudioPluginFormatManager formats;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<EditorWindow> window;
    };
}

START_JUCE_APPLICATION (BareStartupApp)
