/*
 * Builds the two paths whose costs are compared, both ending in the same kind of synth and writing
 * into the rig's own output buffer. In each, start() switches the layers on, announces the device
 * so that the path gets prepared, puts the notes straight into the synth and then renders until
 * they have settled. After that, processDeviceBlock() stands in for one device callback. A rig
 * that cannot be set up as intended ends the program, because its figures would mean nothing.
 */
#include "AudioPathRigs.h"
#include "BenchSynth.h"

#include "wrapper/PluginProcessor.h"

#include <cstdio>
#include <cstdlib>

namespace sorvenax
{

static ScriptedDeviceOptions benchDeviceOptions()
{
    ScriptedDeviceOptions options;
    options.numInputs = 0;
    options.numOutputs = 2;
    options.bufferSizes = { AudioPathRig::deviceBufferSize };
    options.defaultBufferSize = AudioPathRig::deviceBufferSize;
    return options;
}

AudioPathRig::AudioPathRig()
    : device ("Bench device", benchDeviceOptions())
{
    juce::BigInteger outputs;
    outputs.setRange (0, 2, true);
    // Opened here, before a derived rig's start() passes the device to a callback that asks for
    // its rate, block size and channels.
    device.open ({}, outputs, 44100.0, deviceBufferSize);
}

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "%s\n", what);
        std::abort();
    }

    void settle (AudioPathRig& rig)
    {
        // A few blocks get the envelopes past their attack.
        for (int i = 0; i < 20; ++i)
            rig.processDeviceBlock (AudioPathRig::deviceBufferSize);
    }

    class ApplicationChainRig final : public AudioPathRig
    {
    public:
        ApplicationChainRig()
        {
            // Has to come before the holder is made, which loads its synth from the location set
            // here.
            BenchSynth::installInTempFolder();
            using InOuts = juce::StandalonePluginHolder::PluginInOuts;
            holder = std::make_unique<juce::StandalonePluginHolder> (nullptr, juce::Array<InOuts> { InOuts { 0, 2 } });

            if (holder->processor == nullptr)
                fail ("The holder could not load the synth");

            if (holder->deviceManager.getCurrentAudioDevice() != nullptr)
                fail ("The holder opened a real device; the figures need the fake one alone");

            // The notes and the layer switches go to the synth inside the wrapper, not through the
            // wrapper, so the inner instance has to be reachable.
            auto* wrapper = dynamic_cast<WrapperProcessor*> (holder->processor.get());

            if (wrapper == nullptr || wrapper->getHostedInstance() == nullptr)
                fail ("The holder's processor is not a WrapperProcessor with a hosted synth");

            hosted = wrapper->getHostedInstance();
        }

        ~ApplicationChainRig() override
        {
            // Runs while the holder and the base class's device both still exist; members and base
            // are destroyed after this body.
            holder->sizeEnforcer.audioDeviceStopped();
        }

        void start (int numVoices) override
        {
            BenchSynth::enableAllLayers (*hosted);
            holder->sizeEnforcer.audioDeviceAboutToStart (&device);
            BenchSynth::startHeldNotes (*hosted, numVoices);
            settle (*this);
        }

        void processDeviceBlock (int numSamples) override
        {
            // Passed on whole even when longer than the prepared size: the enforcer's splitting is
            // part of the cost being measured.
            holder->sizeEnforcer.audioDeviceIOCallbackWithContext (nullptr, 0, output.getArrayOfWritePointers(), 2,
                                                                   numSamples, context);
        }

        juce::AudioPluginInstance& synth() override   { return *hosted; }

    private:
        std::unique_ptr<juce::StandalonePluginHolder> holder;
        juce::AudioPluginInstance* hosted = nullptr;
    };

    class BarePlayerRig final : public AudioPathRig
    {
    public:
        BarePlayerRig() : instance (BenchSynth::createInstance())
        {
            if (instance == nullptr)
                fail ("Could not create an instance of the synth");
        }

        ~BarePlayerRig() override
        {
            player.audioDeviceStopped();
            player.setProcessor (nullptr);
        }

        void start (int numVoices) override
        {
            BenchSynth::enableAllLayers (*instance);
            // The player needs its processor before the device is announced, as that call prepares
            // the synth for the device's rate and block size. The notes follow, since they are
            // rendered at once.
            player.setProcessor (instance.get());
            player.audioDeviceAboutToStart (&device);
            BenchSynth::startHeldNotes (*instance, numVoices);
            settle (*this);
        }

        void processDeviceBlock (int numSamples) override
        {
            auto* const* channels = output.getArrayOfWritePointers();

            // 1280 samples become chunks at 0, 512 and 1024 with lengths 512, 512 and 256. The
            // pointers move along, so the chunks lie end to end in the output.
            for (int position = 0; position < numSamples; position += AudioPathRig::deviceBufferSize)
            {
                float* chunk[] = { channels[0] + position, channels[1] + position };
                player.audioDeviceIOCallbackWithContext (nullptr, 0, chunk, 2,
                                                         juce::jmin (AudioPathRig::deviceBufferSize, numSamples - position),
                                                         context);
            }
        }

        juce::AudioPluginInstance& synth() override   { return *instance; }

    private:
        // Declared before the player, so it is destroyed after it.
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioProcessorPlayer player;
    };
}

std::unique_ptr<AudioPathRig> makeApplicationChainRig()   { return std::make_unique<ApplicationChainRig>(); }
std::unique_ptr<AudioPathRig> makeBarePlayerRig()         { return std::make_unique<BarePlayerRig>(); }

} // namespace sorvenax
