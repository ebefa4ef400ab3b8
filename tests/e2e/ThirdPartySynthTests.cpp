// Real synths from Debian at the synth location (a copy named SorvenaX.so in
// a temporary folder), in the real application: they start with their own
// editors, survive "Reset to default state" twice in a row, and come back
// with their state at the next start, which an edit there keeps.
#include "support/AppUnderTest.h"
#include "support/OptionsMenuClicks.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;

    struct DebianSynth
    {
        const char* name;
        const char* package;
        const char* installedFile;
        bool ownEditor;     // else the framework's generic editor, inside our window

        // One setting changed in the stored state, the same length in its
        // encoding, so the state stays well-formed: these bytes, then those.
        std::string storedSetting, changedSetting;

        // A person's edit of another control at the next start: a drag from
        // this point of the main window (26 pixels of title bar, then the
        // editor) by these steps.
        juce::Point<int> editFrom;
        std::vector<juce::Point<int>> editSteps;

        // Leaves in the home what the synth's first run leaves there, as for
        // a user who has met it before.
        void (*afterItsFirstRun) (const juce::File& home, const XvfbServer&) = nullptr;
    };

    // LSP greets each new version with a window over ours until it is
    // closed; it notes the version it greeted in its configuration.
    void lspGreetingSeen (const juce::File& home, const XvfbServer& x)
    {
        const auto version = x.run ({ "dpkg-query", "-W", "-f=${Version}", "lsp-plugins-vst" });
        ASSERT_TRUE (version.has_value());
        const auto upstream = version->upToFirstOccurrenceOf ("-", false, false).fromLastOccurrenceOf (":", false, false);

        const auto config = home.getChildFile (".config/lsp-plugins/lsp-plugins.cfg");
        ASSERT_TRUE (config.getParentDirectory().createDirectory());
        ASSERT_TRUE (config.replaceWithText ("lsp_plugins_version = \"" + upstream + "\"\n"));
    }

    // The stored state with its setting changed, or nothing when the setting
    // is not in it once.
    std::optional<juce::String> withSettingChanged (const juce::String& stored, const DebianSynth& synth)
    {
        juce::MemoryBlock state;

        if (! state.fromBase64Encoding (stored))
            return std::nullopt;

        std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
        const auto at = bytes.find (synth.storedSetting);

        if (at == std::string::npos || bytes.find (synth.storedSetting, at + 1) != std::string::npos)
            return std::nullopt;

        bytes.replace (at, synth.storedSetting.size(), synth.changedSetting);
        return juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding();
    }

    std::vector<juce::Point<int>> steps (int count, juce::Point<int> step)   { return std::vector<juce::Point<int>> ((size_t) count, step); }

    // How often the stored state holds these bytes.
    int timesIn (const juce::String& stored, const std::string& setting)
    {
        juce::MemoryBlock state;
        state.fromBase64Encoding (stored);
        const std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
        int times = 0;

        for (auto at = bytes.find (setting); at != std::string::npos; at = bytes.find (setting, at + 1))
            ++times;

        return times;
    }

    std::ostream& operator<< (std::ostream& s, const DebianSynth& synth)   { return s << synth.name; }

    // The native windows inside the main window: the synth's editor and what
    // it made. A reset replaces them all.
    juce::StringArray childWindowsOf (const XvfbServer& x, const juce::String& windowId)
    {
        juce::StringArray ids;
        auto tree = x.run ({ "xwininfo", "-children", "-id", windowId });

        if (! tree.has_value())
            return ids;

        juce::StringArray lines;
        lines.addLines (*tree);

        for (auto& line : lines)
            if (line.trim().startsWith ("0x"))
                ids.add (line.trim().upToFirstOccurrenceOf (" ", false, false));

        return ids;
    }

    class ThirdPartySynth : public ::testing::TestWithParam<DebianSynth>
    {
    protected:
        XvfbServer x;
        AppUnderTest app;

        void SetUp() override
        {
            ASSERT_TRUE (x.isRunning());

            const juce::File installed (GetParam().installedFile);
            ASSERT_TRUE (installed.existsAsFile())
                << installed.getFullPathName() << " is missing: scripts/install-dependencies --tests installs "
                << GetParam().package;

            // As in a real home: some synths keep their presets there.
            app.getHome().getChildFile (".local/share").createDirectory();

            if (GetParam().afterItsFirstRun != nullptr)
                GetParam().afterItsFirstRun (app.getHome(), x);

            // A copy, never the installed location itself.
            const auto target = app.getSynthFolder().getChildFile ("SorvenaX.so");
            target.deleteFile();
            ASSERT_TRUE (installed.copyFileTo (target));
        }

        std::optional<juce::String> startAndWaitForTheEditor()
        {
            // No leak check in a sanitizer build: these synths' own leaks
            // (amsynth's presets, the GL driver's JIT code under Nekobi's
            // editor) are not ours and would end every run with a report.
            if (! app.start (x, { { "JACK_NO_START_SERVER", "1" },
                                  { "ASAN_OPTIONS", juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {}) + ":detect_leaks=0" } }))
                return std::nullopt;

            auto id = app.waitForMainWindow (startTimeoutMs);

            if (! id.has_value() || ! app.waitForSettledBounds (*id).has_value())
                return std::nullopt;

            return id;
        }

        // Chooses "Reset to default state" and waits until the new editor is
        // in the window. The menu closes when the choice has been made; a
        // click that a busy machine swallowed leaves it open, and is made again.
        // (Synths that open an X connection of their own may get the same
        // window ids again for the new editor, so those tell nothing.)
        bool resetToDefaultState (const juce::String& windowId)
        {
            for (int attempt = 0; attempt < 3 && app.isRunning(); ++attempt)
            {
                auto window = app.waitForSettledBounds (windowId);

                if (! window.has_value())
                    return false;

                const auto windowsBefore = app.findVisibleWindows();
                auto menu = OptionsMenuClicks::open (x, app, *window);

                if (! menu.has_value())
                    continue;

                juce::StringArray menuWindows;

                for (auto& id : app.findVisibleWindows())
                    if (! windowsBefore.contains (id))
                        menuWindows.add (id);

                x.click (OptionsMenuClicks::lastItemOf (*menu));

                const auto chosen = waitUntil ([&]
                {
                    if (! app.isRunning())
                        return true;

                    for (auto& id : app.findVisibleWindows())
                        if (menuWindows.contains (id))
                            return false;

                    return true;
                }, 10000);

                if (! chosen)
                    continue;

                // The old synth is gone and the new one opens its editor in the
                // menu's callback: a crash in either shows within this time.
                juce::Thread::sleep (1500);
                return app.isRunning() && app.waitForSettledBounds (windowId).has_value()
                        && ! childWindowsOf (x, windowId).isEmpty() == GetParam().ownEditor;
            }

            return false;
        }

        // Makes the synth's edit by hand, again when a busy machine swallowed
        // it: the running application stores a changed state within seconds.
        bool editAnotherControl (const juce::String& windowId, const juce::String& storedBefore)
        {
            for (int attempt = 0; attempt < 3 && app.isRunning(); ++attempt)
            {
                auto window = app.waitForSettledBounds (windowId);

                if (! window.has_value())
                    return false;

                x.click ({ window->getCentreX(), window->getY() + 13 });   // the window active first
                juce::Thread::sleep (200);
                x.drag (window->getPosition() + GetParam().editFrom, GetParam().editSteps);

                if (waitUntil ([&] { return app.readSettings()["filterState"] != storedBefore; }, 12000))
                    return true;
            }

            return false;
        }
    };
}

TEST_P (ThirdPartySynth, SurvivesTwoResetsInARowAndComesBackWithItsState)
{
    // A state that the first reset is seen to forget.
    app.writeSettings ([] { juce::StringPairArray values; values.set ("filterState", "0."); return values; }());

    auto id = startAndWaitForTheEditor();
    ASSERT_TRUE (id.has_value()) << "no window came up\n" << app.getOutput();
    ASSERT_EQ (! childWindowsOf (x, *id).isEmpty(), GetParam().ownEditor) << "the synth's editor is not in the window";

    for (int reset = 1; reset <= 2; ++reset)
    {
        SCOPED_TRACE ("reset " + std::to_string (reset));

        // A sound of the user's own, not the synth's default: a synth that
        // reports changes of its own (LSP does) stores its default again
        // right after the reset, and that must not pass for the old sound.
        // Its own first store after the start is let through first.
        if (reset == 1)
        {
            waitUntil ([&] { return app.readSettings()["filterState"] != "0."; }, 5000);
            ASSERT_TRUE (editAnotherControl (*id, app.readSettings()["filterState"])) << "the edit in the synth's editor did not arrive";
        }

        const auto beforeReset = app.readSettings();
        ASSERT_TRUE (resetToDefaultState (*id)) << (app.isRunning() ? "the editor was not rebuilt\n" : "the application ended: " + app.describeEnding() + "\n")
                                                << app.getOutput();

        // The user's sound forgotten: removed, or replaced by the new
        // instance's default when it reported changes of its own before the
        // removal was written.
        if (reset == 1)
        {
            EXPECT_TRUE (waitUntil ([&]
            {
                const auto now = app.readSettings();
                return ! now.containsKey ("filterState") || now["filterState"] != beforeReset["filterState"];
            }, 6000)) << "the state stored before the reset is still there";
        }
    }

    auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0) << app.getOutput();

    const auto stored = app.readSettings()["filterState"];
    ASSERT_TRUE (stored.containsChar ('.'));

    // The next start hands a changed state to the synth, which gives it back.
    const auto changed = withSettingChanged (stored, GetParam());
    ASSERT_TRUE (changed.has_value()) << "the stored state does not hold the setting to change";
    ASSERT_NE (*changed, stored);
    auto settings = app.readSettings();
    settings.set ("filterState", *changed);
    app.writeSettings (settings);

    id = startAndWaitForTheEditor();
    ASSERT_TRUE (id.has_value()) << "no window came up at the second start\n" << app.getOutput();

    // An edit elsewhere is stored with the given setting: a synth that kept
    // its default state would store its default setting with the edit.
    EXPECT_TRUE (editAnotherControl (*id, *changed)) << "the edit in the synth's editor did not arrive";

    exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0) << app.getOutput();

    const auto edited = app.readSettings()["filterState"];
    EXPECT_NE (edited, *changed);
    EXPECT_EQ (timesIn (edited, GetParam().changedSetting), 1) << "the synth did not get the given setting";
    EXPECT_EQ (timesIn (edited, GetParam().storedSetting), 0) << "the synth kept its default setting";
}

INSTANTIATE_TEST_SUITE_P (Debian, ThirdPartySynth,
                          ::testing::Values (// a GTK 2 editor; its state is a text preset
                                             DebianSynth { "amsynth", "amsynth", "/usr/lib/vst/amsynth_vst.so", true,
                                                           "amp_sustain 1\n", "amp_sustain 0\n",
                                                           { 285, 72 }, steps (20, { 0, -2 }) },   // the amplifier's attack
                                             // a DPF editor on an X connection of its own; its state is
                                             // parameter values (big-endian floats), the last "Volume"
                                             DebianSynth { "Nekobi", "dpf-plugins-vst", "/usr/lib/vst/Nekobi-vst.so", true,
                                                           std::string ("\x3e\x80\0\0\x3f\x40\0\0", 8),
                                                           std::string ("\x3e\x80\0\0\x3f\x00\0\0", 8),
                                                           { 207, 97 }, steps (20, { 0, -2 }) },   // the cutoff
                                             // no editor of its own in its VST form, OSC ports and threads
                                             // of its own, a 20 kB XML state; the master volume's exact value
                                             DebianSynth { "ZynAddSubFX", "zynaddsubfx-vst", "/usr/lib/vst/ZynAddSubFX.so", false,
                                                           "exact_value=\"0xC0D55556\"", "exact_value=\"0xC0D55555\"",
                                                           { 180, 49 }, steps (10, { 4, 0 }) },    // the first slot's slider
                                             // a toolkit of its own on X11; its state a bank chunk of named
                                             // values, "muting" 1.0 then 0.0
                                             DebianSynth { "LSPSampler", "lsp-plugins-vst", "/usr/lib/vst/lsp-plugins/sampler-stereo.so", true,
                                                           std::string ("\x0bmuting\0\x3f\x80\0\0", 12),
                                                           std::string ("\x0bmuting\0\0\0\0\0", 12),
                                                           { 730, 145 }, steps (20, { 0, -2 }), lspGreetingSeen }),   // "Dry"
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
