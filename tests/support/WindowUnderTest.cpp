/*
 * Builds the main window for tests, either around the usual processor or around a small one
 * swapped in by a holder factory, and can replace the desktop's display list for a while. The swap
 * happens inside the factory, before the holder is returned, so the window is given a holder that
 * already has the replacement.
 */
#include "WindowUnderTest.h"
#include "QuietProcessor.h"

#include <cctype>

namespace sorvenax
{

namespace
{
    // Four float parameters, p0 to p3, start at 0.5 and give a generic editor something to show.
    class EditorlessProcessor : public QuietProcessor<juce::AudioProcessor>
    {
    public:
        EditorlessProcessor()
            : QuietProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
        {
            for (int i = 0; i < 4; ++i)
                addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 },
                                                             "Parameter " + juce::String (i), 0.0f, 1.0f, 0.5f));
        }

        const juce::String getName() const override              { return "Editorless"; }
    };
}

std::string WindowUnderTest::testNameFrom (const char* description)
{
    std::string name;
    bool upper = true;

    // A character that is neither letter nor digit is dropped and makes the next kept one upper
    // case: "mono in, 2 out" becomes "MonoIn2Out". A description without letters or digits gives
    // an empty name.
    for (auto* c = description; *c != 0; ++c)
    {
        if (std::isalnum ((unsigned char) *c))
        {
            name += upper ? (char) std::toupper ((unsigned char) *c) : *c;
            upper = false;
        }
        else
        {
            upper = true;
        }
    }

    return name;
}

std::unique_ptr<juce::StandaloneFilterWindow> WindowUnderTest::create (juce::PropertySet* settings, const Channels& channels)
{
    return std::make_unique<juce::StandaloneFilterWindow> ("SorvenaX", juce::Colours::darkgrey, settings, channels);
}

std::unique_ptr<juce::StandaloneFilterWindow> WindowUnderTest::createWithEditorlessProcessor (juce::PropertySet* settings,
                                                                                             const Channels& channels)
{
    return std::make_unique<juce::StandaloneFilterWindow> (
        "SorvenaX", juce::Colours::darkgrey, settings, channels,
        [] (juce::PropertySet* s, const Channels& c)
        {
            auto holder = std::make_unique<juce::StandalonePluginHolder> (s, c);

            if (holder->hasProcessor())
            {
                // Processing stops before the assignment destroys the old processor and resumes on
                // the new one, so that playback does not hold a deleted object.
                holder->stopProcessing();
                holder->processor = std::make_unique<EditorlessProcessor>();
                holder->startProcessing();
            }

            return holder;
        });
}

juce::AudioProcessorEditor* WindowUnderTest::editorOf (juce::StandaloneFilterWindow& window)
{
    auto* content = window.getMainContentComponent();
    return content != nullptr ? content->getEditor() : nullptr;
}

//==============================================================================
static juce::Array<juce::Displays::Display>& desktopDisplays()
{
    // The desktop owns a non-const list; only its accessor is const.
    return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
}

// The initialiser copies the current list before the body replaces it; nested layouts must end in
// reverse order to bring the first list back.
ScopedDisplayLayout::ScopedDisplayLayout (const std::vector<Area>& areas)
    : original (desktopDisplays())
{
    juce::Array<juce::Displays::Display> replacement;

    for (const auto& area : areas)
    {
        juce::Displays::Display display {};
        display.isMain = area.isMain;
        display.totalArea = area.total;
        display.userArea = area.user;
        // With a scale of 1.0, physical and logical positions agree.
        display.topLeftPhysical = area.total.getTopLeft();
        display.scale = 1.0;
        display.dpi = 96.0;
        replacement.add (display);
    }

    desktopDisplays() = replacement;
}

ScopedDisplayLayout::~ScopedDisplayLayout()
{
    desktopDisplays() = original;
}

} // namespace sorvenax
