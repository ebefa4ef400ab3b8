/*
 * Puts a hosted synth behind a processor that has the same buses and one forwarding parameter for
 * each hosted parameter. Calls on the wrapper go down to the hosted instance; the instance's
 * change and gesture reports come back through the listener callbacks and are announced again on
 * the forwarding parameters. Gestures can travel both ways, so two per-thread depth counters mark
 * the direction in progress and keep a report from returning to its sender. prepareToPlay has to
 * come before the processBlock overloads, because it sizes the render buffer they share.
 */
#include "PluginProcessor.h"
#include "ForwardingParameter.h"
#include "PluginEditor.h"

// Tells the hosted parameter when a gesture starts or ends on the wrapper's
// forwarding parameter (the generic editor starts gestures there). The
// wrapper's listeners have heard it already, so the hosted instance's echo is
// not relayed; and a gesture the hosted instance relays is not sent back.
//
// The framework announces the gesture with the forwarding parameter's listener
// lock held, and the hosted parameter takes its own listener lock to pass it
// on; a synth that reports a change from its own thread holds the hosted lock
// while the relay waits for the forwarding one. So the gesture is queued here
// and passed on from the message thread, with no parameter's lock held.
class WrapperProcessor::GestureForwarder final : public juce::AudioProcessorParameter::Listener,
                                                 private juce::AsyncUpdater
{
public:
    // Above zero while this thread announces something the hosted instance reported. Because the
    // count is per thread, a relay on the synth's own thread does not swallow a gesture that
    // starts on the message thread at the same moment.
    static thread_local int relayDepth;
    // Above zero while this thread hands a queued gesture to a hosted parameter. The echo arrives
    // inside that same call, so a per-thread count is enough to recognise it.
    static thread_local int forwardDepth;

    // Withdraws an update that is still posted, so handleAsyncUpdate cannot run on a destroyed
    // object. Gestures left in the queue are dropped.
    ~GestureForwarder() override   { cancelPendingUpdate(); }

    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override
    {
        // Here the gesture came up from the hosted instance on this same thread; queuing it would
        // send it back down.
        if (relayDepth > 0)
            return;

        {
            const juce::ScopedLock sl (pendingLock);
            pending.add ({ parameterIndex, gestureIsStarting });
        }

        // Several triggers may collapse into one callback before the message thread gets to it,
        // which is why gestures wait in a list and not in a single slot.
        triggerAsyncUpdate();
    }

    // Filled in index order by addForwardingParameters, so a gesture's parameter index is also its
    // position here. The pointers are not owned.
    juce::Array<juce::AudioProcessorParameter*> parameters;

private:
    struct Gesture { int parameterIndex; bool isStarting; };

    void handleAsyncUpdate() override
    {
        juce::Array<Gesture> gestures;

        {
            // Swapping with an empty array empties the queue in one short step and keeps the
            // order, so a begin still comes before its end. A gesture queued during the loop below
            // triggers an update of its own.
            const juce::ScopedLock sl (pendingLock);
            gestures.swapWith (pending);
        }

        for (const auto& gesture : gestures)
        {
            // Array's operator[] gives null for an index out of range and dynamic_cast passes null
            // on, so such an index is skipped.
            if (auto* forwarding = dynamic_cast<sorvenax::ForwardingParameter*> (parameters[gesture.parameterIndex]))
            {
                if (auto* hosted = forwarding->getHostedParameter())
                {
                    const juce::ScopedValueSetter<int> guard (forwardDepth, forwardDepth + 1);

                    if (gesture.isStarting)
                        hosted->beginChangeGesture();
                    else
                        hosted->endChangeGesture();
                }
            }
        }
    }

    // Taken only to add or take out queued gestures, never around a call out.
    juce::CriticalSection pendingLock;
    juce::Array<Gesture> pending;
};

thread_local int WrapperProcessor::GestureForwarder::relayDepth = 0;
thread_local int WrapperProcessor::GestureForwarder::forwardDepth = 0;

//==============================================================================
WrapperProcessor::BusesProperties WrapperProcessor::mirrorBuses (const juce::AudioPluginInstance& instance)
{
    // Inputs and outputs are each added in the instance's own order, so a bus index means the same
    // bus on both sides.
    BusesProperties properties;

    for (const auto isInput : { true, false })
    {
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            if (auto* bus = instance.getBus (isInput, i))
                properties.addBus (isInput, bus->getName(), bus->getDefaultLayout(), bus->isEnabledByDefault());
    }

    return properties;
}

// The base class is built before the members, so mirrorBuses reads the instance through the
// argument, before the move empties it. The pointer must not be null, since it is dereferenced
// here.
WrapperProcessor::WrapperProcessor (std::unique_ptr<juce::AudioPluginInstance> instanceToHost)
    : AudioProcessor (mirrorBuses (*instanceToHost)),
      hostedInstance (std::move (instanceToHost)),
      gestureForwarder (std::make_unique<GestureForwarder>())
{
    hostedInstance->addListener (this);
    addForwardingParameters();
}

void WrapperProcessor::addForwardingParameters()
{
    const auto numHosted = hostedInstance->getParameters().size();

    for (int i = 0; i < numHosted; ++i)
    {
        // The index i is given to the forwarding parameter and is also its index in the wrapper,
        // because the parameters are added in order. Listener and raw pointer are set up before
        // release() hands ownership to addParameter.
        auto parameter = std::make_unique<sorvenax::ForwardingParameter> (*this, i);
        parameter->addListener (gestureForwarder.get());
        gestureForwarder->parameters.add (parameter.get());
        addParameter (parameter.release());
    }
}

WrapperProcessor::~WrapperProcessor()
{
    // The instance goes first, so a report it makes on its way out still finds the wrapper's
    // parameters and the forwarder alive.
    hostedInstance->releaseResources();
    hostedInstance.reset();

    // The parameters belong to the base class and outlive the forwarder, which is a member;
    // without this they would keep a dangling listener pointer.
    for (auto* parameter : gestureForwarder->parameters)
        parameter->removeListener (gestureForwarder.get());
}

//==============================================================================
const juce::String WrapperProcessor::getName() const                 { return hostedInstance->getName(); }
void WrapperProcessor::releaseResources()                            { hostedInstance->releaseResources(); }

void WrapperProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Releasing first lets a host prepare again with a new rate or block size without a release of
    // its own, and the layout is then changed on an unprepared instance.
    hostedInstance->releaseResources();
    hostedInstance->setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);

    // A layout the hosted instance refuses leaves it with its own; it is still prepared.
    hostedInstance->setBusesLayout (getBusesLayout());

    hostedInstance->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    // Sized last, when the hosted channel counts are settled. The two sides can differ after a
    // refused layout: with 2 outputs here, 4 in the synth and no inputs, the buffer gets 4
    // channels.
    renderBuffer.prepare (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels(),
                                      hostedInstance->getTotalNumInputChannels(), hostedInstance->getTotalNumOutputChannels()),
                          maximumExpectedSamplesPerBlock);
}

void WrapperProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // setPlayHead hands the head straight to the hosted instance and leaves the base class's
    // pointer alone, so getPlayHead can be null while the synth has a head. The check keeps null
    // from replacing it.
    if (auto* hostPlayHead = getPlayHead())
        hostedInstance->setPlayHead (hostPlayHead);

    // Looked at before rendering, because the synth may change or clear the MIDI buffer. A block
    // counts once, however many events it holds.
    if (! midi.isEmpty())
        activity.noteMidi();

    // The synth renders into the buffer that renderInto passes to the lambda, not into the
    // caller's by name.
    renderBuffer.renderInto (buffer, [&] (juce::AudioBuffer<float>& own) { hostedInstance->processBlock (own, midi); });
}

void WrapperProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (auto* hostPlayHead = getPlayHead())
        hostedInstance->setPlayHead (hostPlayHead);

    if (! midi.isEmpty())
        activity.noteMidi();

    renderBuffer.renderInto (buffer, [&] (juce::AudioBuffer<double>& own) { hostedInstance->processBlock (own, midi); });
}

void WrapperProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Bypassed blocks go down with the caller's buffer, past both the activity count and the
    // render buffer.
    hostedInstance->processBlockBypassed (buffer, midi);
}

void WrapperProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    hostedInstance->processBlockBypassed (buffer, midi);
}

bool WrapperProcessor::canAddBus (bool isInput) const                { return hostedInstance->canAddBus (isInput); }
bool WrapperProcessor::canRemoveBus (bool isInput) const             { return hostedInstance->canRemoveBus (isInput); }
bool WrapperProcessor::supportsDoublePrecisionProcessing() const     { return hostedInstance->supportsDoublePrecisionProcessing(); }
double WrapperProcessor::getTailLengthSeconds() const                { return hostedInstance->getTailLengthSeconds(); }
bool WrapperProcessor::acceptsMidi() const                           { return hostedInstance->acceptsMidi(); }
bool WrapperProcessor::producesMidi() const                          { return hostedInstance->producesMidi(); }
bool WrapperProcessor::supportsMPE() const                           { return hostedInstance->supportsMPE(); }
bool WrapperProcessor::isMidiEffect() const                          { return hostedInstance->isMidiEffect(); }
void WrapperProcessor::reset()                                       { hostedInstance->reset(); }

juce::AudioProcessorEditor* WrapperProcessor::createEditor()         { return new MyPluginAudioProcessorEditor (*this); }
bool WrapperProcessor::hasEditor() const                             { return hostedInstance->hasEditor(); }
void WrapperProcessor::refreshParameterList()                        { hostedInstance->refreshParameterList(); }

int WrapperProcessor::getNumPrograms()                               { return hostedInstance->getNumPrograms(); }
int WrapperProcessor::getCurrentProgram()                            { return hostedInstance->getCurrentProgram(); }
void WrapperProcessor::setCurrentProgram (int index)                 { hostedInstance->setCurrentProgram (index); }
const juce::String WrapperProcessor::getProgramName (int index)      { return hostedInstance->getProgramName (index); }

void WrapperProcessor::changeProgramName (int index, const juce::String& newName)
{
    hostedInstance->changeProgramName (index, newName);
}

void WrapperProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    hostedInstance->getStateInformation (destData);
}

void WrapperProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    hostedInstance->getCurrentProgramStateInformation (destData);
}

// Some synths read their own chunk as a C string, past the size they are
// given (amsynth runs strlen over it). The same bytes, the same size, but
// from a copy followed by zeros, so such a read stops inside our block.
static juce::MemoryBlock copyWithZerosAfter (const void* data, int sizeInBytes)
{
    // A 100-byte chunk becomes a 116-byte block whose last 16 bytes stay zero, as the whole block
    // is cleared on creation. A negative size counts as 0, and null data gives a block of zeros
    // only.
    constexpr size_t zerosAfter = 16;
    const auto size = (size_t) juce::jmax (0, sizeInBytes);
    juce::MemoryBlock copy (size + zerosAfter, true);

    if (data != nullptr && size > 0)
        copy.copyFrom (data, 0, size);

    return copy;
}

void WrapperProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto copy = copyWithZerosAfter (data, sizeInBytes);
    // The synth gets the caller's size, without the added zeros, and null stays null. The copy
    // lives only until this call returns.
    hostedInstance->setStateInformation (data != nullptr ? copy.getData() : nullptr, sizeInBytes);
}

void WrapperProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    const auto copy = copyWithZerosAfter (data, sizeInBytes);
    hostedInstance->setCurrentProgramStateInformation (data != nullptr ? copy.getData() : nullptr, sizeInBytes);
}

void WrapperProcessor::numChannelsChanged()                          { hostedInstance->numChannelsChanged(); }
void WrapperProcessor::numBusesChanged()                             { hostedInstance->numBusesChanged(); }
void WrapperProcessor::processorLayoutsChanged()                     { hostedInstance->processorLayoutsChanged(); }
// Listeners are registered on the hosted instance, so they hear its reports directly, with that
// instance and not the wrapper as the processor argument.
void WrapperProcessor::addListener (juce::AudioProcessorListener* l)    { hostedInstance->addListener (l); }
void WrapperProcessor::removeListener (juce::AudioProcessorListener* l) { hostedInstance->removeListener (l); }
void WrapperProcessor::setPlayHead (juce::AudioPlayHead* newPlayHead)   { hostedInstance->setPlayHead (newPlayHead); }

//==============================================================================
bool WrapperProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() != hostedInstance->getBusCount (true)
         || layouts.outputBuses.size() != hostedInstance->getBusCount (false))
        return false;

    // The hosted instance's own query is protected; this public route asks it
    // after the same bus-count check.
    return hostedInstance->checkBusesLayoutSupported (layouts);
}

bool WrapperProcessor::canApplyBusesLayout (const BusesLayout& layouts) const
{
    // Asking also applies: the hosted instance takes on the layout here, so a true result means it
    // has already switched. The method can be const because only the object behind the pointer
    // changes.
    return hostedInstance->setBusesLayout (layouts);
}

bool WrapperProcessor::canApplyBusCountChange (bool isInput, bool isAddingBuses, BusProperties& outProperties)
{
    // As with layouts, the hosted instance is changed at once. A removal leaves outProperties
    // untouched.
    if (! isAddingBuses)
        return hostedInstance->removeBus (isInput);

    // The old count is also the index of the bus about to be added: with 2 buses, the new one is
    // at index 2.
    const auto busCountBefore = hostedInstance->getBusCount (isInput);

    if (! hostedInstance->addBus (isInput))
        return false;

    auto* added = hostedInstance->getBus (isInput, busCountBefore);

    // A reported success is checked against the actual bus list before the new bus is read.
    if (hostedInstance->getBusCount (isInput) < busCountBefore + 1 || added == nullptr)
        return false;

    outProperties.busName = added->getName();
    outProperties.defaultLayout = added->getDefaultLayout();
    outProperties.isActivatedByDefault = added->isEnabledByDefault();
    return true;
}

//==============================================================================
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

int WrapperProcessor::getNumParameters()                              { return hostedInstance->getNumParameters(); }
// Gives the synth's name as it is; the group prefix comes only from the overload with a maximum
// length.
const juce::String WrapperProcessor::getParameterName (int index)     { return hostedInstance->getParameterName (index); }
juce::String WrapperProcessor::getParameterID (int index)             { return hostedInstance->getParameterID (index); }
float WrapperProcessor::getParameter (int index)                      { return hostedInstance->getParameter (index); }
const juce::String WrapperProcessor::getParameterText (int index)     { return hostedInstance->getParameterText (index); }
int WrapperProcessor::getParameterNumSteps (int index)                { return hostedInstance->getParameterNumSteps (index); }
float WrapperProcessor::getParameterDefaultValue (int index)          { return hostedInstance->getParameterDefaultValue (index); }
juce::String WrapperProcessor::getParameterLabel (int index) const    { return hostedInstance->getParameterLabel (index); }
bool WrapperProcessor::isParameterOrientationInverted (int index) const { return hostedInstance->isParameterOrientationInverted (index); }
void WrapperProcessor::setParameter (int index, float newValue)       { hostedInstance->setParameter (index, newValue); }
bool WrapperProcessor::isParameterAutomatable (int index) const       { return hostedInstance->isParameterAutomatable (index); }
bool WrapperProcessor::isMetaParameter (int index) const              { return hostedInstance->isMetaParameter (index); }

juce::String WrapperProcessor::getParameterText (int index, int maximumStringLength)
{
    return hostedInstance->getParameterText (index, maximumStringLength);
}

// Index groups of the synth: 24 global parameters, then four layers of 300.
juce::String WrapperProcessor::getParameterName (int index, int maximumStringLength)
{
    static const char* const groupPrefixes[] = { "Global: ", "Layer1: ", "Layer2: ", "Layer3: ", "Layer4: " };
    constexpr int numGlobalParameters = 24;
    constexpr int parametersPerLayer = 300;

    // Integer division picks the layer: index 24 gives 1 + 0 / 300 = 1, 323 still gives 1, and 324
    // gives 2. The last layer ends at 1223.
    const auto group = index < numGlobalParameters ? 0 : 1 + (index - numGlobalParameters) / parametersPerLayer;

    // A negative limit widens to a huge one and takes both texts whole.
    const auto limit = (size_t) maximumStringLength;

    juce::String prefix;

    // From index 1224 on, the group is 5 or more and has no entry in the table, so the name stays
    // without a prefix.
    if (group < (int) std::size (groupPrefixes))
        prefix.append (groupPrefixes[group], limit);

    juce::String result;
    result.append (prefix, limit);
    result.append (hostedInstance->getParameterName (index, maximumStringLength), limit);
    return result;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
void WrapperProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // Parameter listeners run inside this call; a gesture that one of them starts on a forwarding
    // parameter in response is not sent down to the synth.
    const juce::ScopedValueSetter<int> guard (GestureForwarder::relayDepth, GestureForwarder::relayDepth + 1);
    sendParamChangeMessageToListeners (parameterIndex, newValue);
}

void WrapperProcessor::audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details)
{
    updateHostDisplay (details);
}

// The index-based gesture calls are deprecated but are the relay's route.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void WrapperProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // This is the echo of a gesture handleAsyncUpdate is passing down, already announced on the
    // wrapper's side.
    if (GestureForwarder::forwardDepth > 0)
        return;

    // The call below also notifies the GestureForwarder, which sees the raised depth and leaves
    // the gesture out of its queue.
    const juce::ScopedValueSetter<int> guard (GestureForwarder::relayDepth, GestureForwarder::relayDepth + 1);
    beginParameterChangeGesture (parameterIndex);
}

void WrapperProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (GestureForwarder::forwardDepth > 0)
        return;

    const juce::ScopedValueSetter<int> guard (GestureForwarder::relayDepth, GestureForwarder::relayDepth + 1);
    endParameterChangeGesture (parameterIndex);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
