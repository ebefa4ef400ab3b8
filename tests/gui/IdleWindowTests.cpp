// The main window after it has gone quiet: once nothing has been painted for
// a while the window stops ticking, yet whatever changes later still reaches
// the screen, the synth's own controls still answer, and a minimised window
// keeps the synth's editor open and brings it back to life when restored.
// Checked on the X server's own pixels and window tree, from outside.
#include "support/PixelChecks.h"
#include "support/WindowUnderTest.h"
#include "support/SpawnedProcess.h"
#include "wrapper/activity/EditorAttention.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace sorvenax;

using juce::Rectangle;
using namespace WindowUnderTest;

namespace
{
    // Longer than the three seconds after which an unused window lets go of
    // its back buffer and stops ticking altogether.
    constexpr int quietMs = 4000;

    // The synth's "Volume" knob, from its editor's top-left corner.
    const juce::Point<int> volumeKnob { 58, 118 };

    juce::uint64 windowIdOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    struct XChild { juce::uint64 id; Rectangle<int> screenBounds; };

    // The direct children of an X window, with their places on the screen.
    std::vector<XChild> childrenOf (juce::uint64 windowId)
    {
        std::vector<XChild> children;
        const auto listing = SpawnedProcess::run ({ "xwininfo", "-children", "-id", juce::String (windowId) });

        if (! listing.has_value())
            return children;

        // "     0x1200003 (has no name): ()  700x500+0+26  +290+176"
        static const std::regex line (R"(^\s*(0x[0-9a-f]+) .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+([+-]-?\d+)([+-]-?\d+)\s*$)");

        for (const auto& text : juce::StringArray::fromLines (*listing))
        {
            std::smatch m;
            const auto s = text.toStdString();

            if (std::regex_match (s, m, line))
                children.push_back ({ std::stoull (m[1].str(), nullptr, 16),
                                      { std::stoi (m[4].str()), std::stoi (m[5].str()), std::stoi (m[2].str()), std::stoi (m[3].str()) } });
        }

        return children;
    }

    // The synth's editor is a window of its own, put by the synth inside ours.
    std::optional<XChild> synthEditorWindowIn (juce::Component& window)
    {
        for (const auto& child : childrenOf (windowIdOf (window)))
            if (child.screenBounds.getWidth() == 700 && child.screenBounds.getHeight() == 500)
                return child;

        return std::nullopt;
    }

    juce::Image screenArea (Rectangle<int> area)
    {
        const auto file = juce::File::createTempFile (".png");
        const auto taken = SpawnedProcess::run ({ "import", "-window", "root", file.getFullPathName() }).has_value();
        auto image = taken ? juce::ImageFileFormat::loadFrom (file) : juce::Image();
        file.deleteFile();
        return image.isValid() ? image.getClippedImage (area).createCopy() : juce::Image();
    }

    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return -1;

        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (! closeTo (a.getPixelAt (x, y), b.getPixelAt (x, y), 8))
                    ++count;

        return count;
    }

    // Pressed, moved up in small steps and released, as a hand turns a knob.
    bool dragUp (juce::Point<int> screenPosition, int pixels)
    {
        juce::StringArray argv { "xdotool", "mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y),
                                 "sleep", "0.2", "mousedown", "1" };

        for (int i = 0; i < pixels / 2; ++i)
            argv.addArray ({ "mousemove_relative", "--", "0", "-2" });

        argv.addArray ({ "sleep", "0.1", "mouseup", "1" });
        return SpawnedProcess::run (argv, {}, 30000).has_value();
    }

    // Turns the synth's volume knob and waits for its editor to show it.
    ::testing::AssertionResult knobTurnReachesTheScreen (Rectangle<int> synthEditorOnScreen)
    {
        const auto knobArea = Rectangle<int> (80, 80).withCentre (synthEditorOnScreen.getPosition() + volumeKnob);
        const auto before = screenArea (knobArea);

        if (! before.isValid())
            return ::testing::AssertionFailure() << "no screenshot";

        if (! dragUp (knobArea.getCentre(), 40))
            return ::testing::AssertionFailure() << "xdotool failed";

        int changed = 0;
        pumpUntil ([&] { changed = differingPixels (before, screenArea (knobArea)); return changed > 50; }, 5000);

        if (changed > 50)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the knob's area changed in " << changed << " pixels only";
    }

    class IdleWindowTest : public WindowTestBase {};

    juce::String rootWindowId()
    {
        const auto info = SpawnedProcess::run ({ "xwininfo", "-root" });
        return info.has_value() ? info->fromFirstOccurrenceOf ("Window id: ", false, false).upToFirstOccurrenceOf (" ", false, false)
                                : juce::String();
    }

    bool giveKeyboardFocusTo (const juce::String& windowId)
    {
        return SpawnedProcess::run ({ "xdotool", "windowfocus", windowId }).has_value();
    }

    // Warped by the X server at once: the framework leaves the request in its
    // buffer, and an idle window sends nothing that would flush it. Asking
    // where the pointer is flushes it, and reads the crossing event into
    // Xlib's queue on the way, where the window must still find it.
    void movePointerTo (juce::Point<int> position)
    {
        juce::Desktop::setMousePosition (position);
        juce::Desktop::getMousePosition();
    }

    // twm, on this display, with the X server's own font only.
    ::testing::AssertionResult startTwm (SpawnedProcess& windowManager)
    {
        const juce::TemporaryFile twmrc (".twmrc");
        twmrc.getFile().replaceWithText ("RandomPlacement\nUsePPosition \"on\"\nNoTitle\nTitleFont \"fixed\"\n"
                                         "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                         "IconManagerFont \"fixed\"\n");

        if (! windowManager.start ({ "twm", "-f", twmrc.getFile().getFullPathName() }, { { "LANG", "C" }, { "LC_ALL", "C" } }))
            return ::testing::AssertionFailure() << "twm could not be started";

        // It has read its configuration by then.
        juce::Thread::sleep (500);

        if (! windowManager.isRunning())
            return ::testing::AssertionFailure() << "twm did not start";

        return ::testing::AssertionSuccess();
    }

    // The numbers of the process's timer descriptors.
    std::set<int> timerDescriptors()
    {
        std::set<int> numbers;

        if (auto* folder = ::opendir ("/proc/self/fd"))
        {
            while (auto* entry = ::readdir (folder))
            {
                char target[64] = {};
                const auto path = std::string ("/proc/self/fd/") + entry->d_name;
                const auto length = ::readlink (path.c_str(), target, sizeof (target) - 1);

                if (length > 0 && std::string (target, (size_t) length) == "anon_inode:[timerfd]")
                    numbers.insert (std::atoi (entry->d_name));
            }

            ::closedir (folder);
        }

        return numbers;
    }
}

TEST_F (IdleWindowTest, AfterAQuietSpellTheWindowsOwnChangesReachTheScreen)
{
    auto window = create (&settings, withInputChannels());
    auto* content = window->getMainContentComponent();
    window->getPluginHolder()->muteInputValue = false;
    window->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return synthEditorWindowIn (*window).has_value(); }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return ! content->isNotificationShown(); }, 2000));

    pumpMessages (quietMs);

    // The bar that warns of a feedback loop comes back, and the window grows for it.
    window->getPluginHolder()->muteInputValue = true;
    auto& bar = content->getNotificationArea();
    ASSERT_TRUE (pumpUntil ([&] { return bar.isShowing(); }, 2000));

    const auto golden = juce::Colours::lightgoldenrodyellow;
    ASSERT_TRUE (pumpUntil ([&]
    {
        const auto image = screenArea (bar.getScreenBounds());
        return image.isValid() && closeTo (image.getPixelAt (2, 2), golden, 4) && closeTo (image.getPixelAt (2, 28), golden, 4);
    }, 5000)) << "the bar was never painted on the screen";

    // The synth's editor moved down by the bar's height with it.
    const auto editorWindow = synthEditorWindowIn (*window);
    ASSERT_TRUE (editorWindow.has_value());
    EXPECT_EQ (editorWindow->screenBounds.getY(), bar.getScreenBounds().getBottom());
}

TEST_F (IdleWindowTest, AfterAQuietSpellTheSynthsEditorAnswersAndRepaintsAControl)
{
    // The pointer away from the window and the keyboard focus elsewhere, so
    // that the quiet spell also leaves the synth's editor unattended, idling
    // slowly, when the drag comes.
    movePointerTo ({ 5, 5 });
    auto window = create (&settings);
    window->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return synthEditorWindowIn (*window).has_value(); }, 10000));
    ASSERT_TRUE (giveKeyboardFocusTo (rootWindowId()));

    pumpMessages (juce::jmax (quietMs, (int) EditorAttention::holdMs + 2000));

    const auto editorWindow = synthEditorWindowIn (*window);
    ASSERT_TRUE (editorWindow.has_value());
    EXPECT_TRUE (knobTurnReachesTheScreen (editorWindow->screenBounds));
}

TEST_F (IdleWindowTest, MinimisedTheSynthsEditorStaysOpenAndAnswersAgainWhenRestored)
{
    // Minimising is the window manager's work: a real one runs on this display.
    SpawnedProcess windowManager;
    ASSERT_TRUE (startTwm (windowManager));

    auto window = create (&settings);
    window->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return synthEditorWindowIn (*window).has_value(); }, 10000));
    pumpMessages (1000);

    const auto editorBefore = synthEditorWindowIn (*window);
    ASSERT_TRUE (editorBefore.has_value());

    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->setMinimised (true);
    ASSERT_TRUE (pumpUntil ([&] { return peer->isMinimised(); }, 5000)) << "the window manager did not minimise the window";

    // Long enough for the host to see the window minimised several times over.
    pumpMessages (2000);
    const auto editorWhileMinimised = synthEditorWindowIn (*window);
    ASSERT_TRUE (editorWhileMinimised.has_value()) << "the synth's editor was closed";
    EXPECT_EQ (editorWhileMinimised->id, editorBefore->id);

    // The window manager restores a window its client maps again.
    ASSERT_TRUE (SpawnedProcess::run ({ "xdotool", "windowmap", juce::String (windowIdOf (*window)) }).has_value());
    ASSERT_TRUE (pumpUntil ([&] { return ! peer->isMinimised() && window->isShowing(); }, 5000));
    pumpMessages (1000);

    const auto editorAfter = synthEditorWindowIn (*window);
    ASSERT_TRUE (editorAfter.has_value());
    EXPECT_EQ (editorAfter->id, editorBefore->id);
    EXPECT_TRUE (knobTurnReachesTheScreen (editorAfter->screenBounds));

    window.reset();
    windowManager.terminate();
}

//==============================================================================
// The synth's editor closed by a message that the event loop handles in the
// same turn as the editor's due idle tick (the close comes first): the tick
// must not reach the deleted editor. Seen by AddressSanitizer in a reset.
TEST (EditorIdleTick, AnEditorClosedInTheTurnOfItsTickIsNotTickedAfterwards)
{
    auto synth = SynthFixture::createVst2Instance();
    ASSERT_NE (synth, nullptr);

    juce::Component host;
    host.setBounds (100, 100, 800, 600);
    host.addToDesktop (0);
    host.setVisible (true);

    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
        ASSERT_NE (editor, nullptr);
        host.addAndMakeVisible (*editor);
        pumpMessages (400);

        juce::MessageManager::callAsync ([&editor] { editor.reset(); });
        juce::Thread::sleep (60);     // the tick (18-22 ms) is due by now
        pumpMessages (100);

        EXPECT_EQ (editor, nullptr);
    }
}

// The synth's editor moved to another window by a message that the event loop
// handles in the same turn as the editor's due idle tick: the peer change
// closes the tick's descriptor and opens another, and the old tick, called
// later in that turn, must not read the number it was registered with, which
// by then names a descriptor of someone else's.
TEST (EditorIdleTick, AnEditorMovedInTheTurnOfItsTickReadsNoDescriptorItNoLongerOwns)
{
    auto synth = SynthFixture::createVst2Instance();
    ASSERT_NE (synth, nullptr);

    juce::Component first, second;

    for (auto* host : { &first, &second })
    {
        host->setBounds (100, 100, 800, 600);
        host->addToDesktop (0);
        host->setVisible (true);
    }

    // A lower number, freed just before the move, for the new tick to take:
    // the old tick's number stays free for the stranger's descriptor.
    const int spare = ::eventfd (0, EFD_CLOEXEC);
    ASSERT_GE (spare, 0);

    const auto timersBefore = timerDescriptors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
    ASSERT_NE (editor, nullptr);
    first.addAndMakeVisible (*editor);
    pumpMessages (400);

    std::vector<int> newTimers;
    for (auto fd : timerDescriptors())
        if (timersBefore.count (fd) == 0)
            newTimers.push_back (fd);

    ASSERT_EQ (newTimers.size(), 1u) << "the editor's tick is not one timer descriptor";
    const auto tick = newTimers.front();
    ASSERT_GT (tick, spare);

    int stranger = -1;
    bool tickMoved = false;

    juce::MessageManager::callAsync ([&]
    {
        ::close (spare);
        second.addAndMakeVisible (*editor);

        const auto timersNow = timerDescriptors();
        tickMoved = timersNow.count (spare) == 1 && ::fcntl (tick, F_GETFD) == -1;

        if (! tickMoved)
            return;

        // Someone else's descriptor under the old number, with a count to read.
        const int fd = ::eventfd (1, EFD_NONBLOCK | EFD_CLOEXEC);
        stranger = fd == tick ? fd : ::dup2 (fd, tick);

        if (fd != tick)
            ::close (fd);
    });

    juce::Thread::sleep (60);     // the tick (18-22 ms) is due by now
    pumpMessages (100);

    ASSERT_TRUE (tickMoved) << "the move did not reopen the editor's tick on another descriptor";
    ASSERT_EQ (stranger, tick);

    juce::uint64 count = 0;
    EXPECT_EQ (::read (stranger, &count, sizeof (count)), (ssize_t) sizeof (count)) << "the old tick read the stranger's descriptor";
    EXPECT_EQ (count, 1u);
    ::close (stranger);

    editor.reset();
}

//==============================================================================
// Nobody attending (the window not the active one, the pointer elsewhere, no
// MIDI), the synth's editor idles slowly: every idle call wakes the whole
// application. The pointer over it, or the window active, brings the usual
// rate back. Seen by a synth that counts the idle calls it gets.
namespace
{
    using IdleCallCount = unsigned int (*)();

    IdleCallCount idleCallCountOf (const juce::File& loadedSynth)
    {
        auto* module = ::dlopen (loadedSynth.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        return module != nullptr ? reinterpret_cast<IdleCallCount> (::dlsym (module, "sorvenaxFixtureIdleCalls")) : nullptr;
    }

    double idleCallsPerSecond (IdleCallCount count, int ms)
    {
        const auto before = count();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pumpMessages (ms);
        return (double) (count() - before) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);
    }


    // Where the X server has the window: the window manager may have placed
    // it after the framework last heard of its position.
    std::optional<Rectangle<int>> serversBoundsOf (juce::Component& window)
    {
        const auto shell = SpawnedProcess::run ({ "xdotool", "getwindowgeometry", "--shell", juce::String (windowIdOf (window)) });

        if (! shell.has_value())
            return std::nullopt;

        juce::StringPairArray values;

        for (const auto& line : juce::StringArray::fromLines (*shell))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        return Rectangle<int> (values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue());
    }

}

TEST_F (IdleWindowTest, UnattendedTheSynthsEditorIdlesSlowlyAndAttendedAtTheUsualRate)
{
    const auto synthFile = synth.getFolder().getChildFile ("SorvenaX.so");
    ASSERT_TRUE (synthFile.deleteFile());
    ASSERT_TRUE (juce::File (SORVENAX_TEST_FAULT_SYNTHS_DIR).getChildFile ("counts-idle-calls").getChildFile ("SorvenaX.so")
                     .createSymbolicLink (synthFile, true));

    // Which window is the active one is the window manager's to say.
    SpawnedProcess windowManager;
    ASSERT_TRUE (startTwm (windowManager));

    auto window = create (&settings);
    window->setVisible (true);
    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }, 10000));
    const auto count = idleCallCountOf (synthFile);
    ASSERT_NE (count, nullptr) << "the idle-counting synth is not the one loaded";

    pumpMessages (500);
    const auto placed = serversBoundsOf (*window);
    ASSERT_TRUE (placed.has_value());
    const auto bounds = *placed;
    const auto editorCentre = bounds.getPosition() + (editor->getScreenBounds().getCentre() - window->getScreenPosition());
    const auto beside = bounds.getX() > 300 ? juce::Point<int> (bounds.getX() / 2, bounds.getCentreY())
                                            : juce::Point<int> (bounds.getRight() + 100, bounds.getCentreY());
    const auto root = rootWindowId();
    ASSERT_TRUE (root.startsWith ("0x"));

    // Nobody there: the pointer beside the window, the keyboard focus on the root.
    movePointerTo (beside);
    ASSERT_TRUE (giveKeyboardFocusTo (root));
    ASSERT_TRUE (pumpUntil ([&] { return ! window->isActiveWindow(); }, 5000));
    pumpMessages ((int) EditorAttention::holdMs + 1500);
    const auto unattended = idleCallsPerSecond (count, 3000);
    EXPECT_LT (unattended, 10.0) << "window at " << serversBoundsOf (*window).value_or (Rectangle<int>()).toString()
                                 << " (was at " << bounds.toString() << "), pointer at " << beside.toString()
                                 << ", active " << (int) window->isActiveWindow();
    EXPECT_GT (unattended, 2.0) << "a window in the background must still repaint what gets uncovered";

    // The pointer over the synth's editor (the keyboard focus stays on the root).
    movePointerTo (editorCentre);
    EXPECT_GT (idleCallsPerSecond (count, 1500), 20.0) << "was " << unattended << " a second before";

    // The pointer beside it again, but the window the active one.
    movePointerTo (beside);
    ASSERT_TRUE (giveKeyboardFocusTo (juce::String (windowIdOf (*window))));
    ASSERT_TRUE (pumpUntil ([&] { return window->isActiveWindow(); }, 5000));
    pumpMessages ((int) EditorAttention::holdMs + 1500);
    EXPECT_GT (idleCallsPerSecond (count, 1500), 20.0);

    window.reset();
    windowManager.terminate();
}
