/*
 * Runs the application binary as a child process with temporary folders for $HOME and the synth,
 * and drives its windows from outside through xdotool and xwininfo. Settings and a fault synth are
 * put in place first; start() then passes the folders on through the environment and keeps a
 * pointer to the display, which has to outlive the later window queries. findVisibleWindows() is
 * the base for finding the main window and for checking the focus. closeWithTheCloseButton() joins
 * these with settled bounds, clicks and a wait for the exit.
 */
#include "AppUnderTest.h"
#include "standalone/settings/SettingsFileOptions.h"

#include <csignal>

namespace sorvenax
{

AppUnderTest::AppUnderTest()
    : home (juce::File::createTempFile ("sorvenax-app-home")),
      synthFolder (juce::File::createTempFile ("sorvenax-app-synth")),
      outputFile (juce::File::createTempFile ("sorvenax-app-output"))
{
    // createTempFile() only picks an unused name, so the folders have to be made here. The VST 3
    // folder starts out empty; only the VST 2 file is linked in.
    home.createDirectory();
    synthFolder.createDirectory();
    getVst3Folder().createDirectory();
    juce::File (SORVENAX_TEST_VST2_FILE).createSymbolicLink (synthFolder.getChildFile ("SorvenaX.so"), true);
}

// The process and the display are not taken over: this copy has to be started itself and writes
// its output to a file of its own. The folders belong to the original, which must outlive the copy
// because its destructor deletes them.
AppUnderTest::AppUnderTest (const AppUnderTest& other)
    : home (other.home),
      synthFolder (other.synthFolder),
      outputFile (juce::File::createTempFile ("sorvenax-app-output")),
      ownsHome (false)
{
}

AppUnderTest::~AppUnderTest()
{
    // The process goes first, so that it can't write into folders that are being deleted.
    process.terminate();

    if (! ownsHome)
    {
        outputFile.deleteFile();
        return;
    }

    home.deleteRecursively();
    synthFolder.deleteRecursively();
    outputFile.deleteFile();
}

bool AppUnderTest::sendSignal (int signal) const
{
    // The check on the id matters: kill() with 0 would signal the test's own process group, and
    // with -1 every process the user may signal.
    return process.getPid() > 0 && ::kill (process.getPid(), signal) == 0;
}

bool AppUnderTest::useFaultSynth (const juce::String& variant) const
{
    auto synth = synthFolder.getChildFile ("SorvenaX.so");
    // Removes the link, not the built synth it points to.
    synth.deleteFile();
    return juce::File (SORVENAX_TEST_FAULT_SYNTHS_DIR).getChildFile (variant).getChildFile ("SorvenaX.so").createSymbolicLink (synth, true);
}

juce::File AppUnderTest::getSettingsFile() const
{
    return home.getChildFile (".SorvenaX").getChildFile ("SorvenaX.settings");
}

void AppUnderTest::writeSettings (const juce::StringPairArray& values) const
{
    writeSettingsFile (getSettingsFile(), values);
}

void AppUnderTest::writeSettingsFile (const juce::File& settingsFile, const juce::StringPairArray& values)
{
    settingsFile.getParentDirectory().createDirectory();
    // Loads a file that already exists, so keys that are not in values keep what they had. With no
    // values nothing changes and no file is written.
    juce::PropertiesFile file (settingsFile, sorvenax::settingsFileOptions ("SorvenaX"));

    for (auto& key : values.getAllKeys())
        file.setValue (key, values[key]);

    file.saveIfNeeded();
}

juce::StringPairArray AppUnderTest::readSettings() const
{
    if (! getSettingsFile().existsAsFile())
        return {};

    juce::PropertiesFile file (getSettingsFile(), sorvenax::settingsFileOptions ("SorvenaX"));
    return file.getAllProperties();
}

bool AppUnderTest::start (const XvfbServer& displayToUse, const SpawnedProcess::Environment& extraEnvironment,
                          const juce::StringArray& command)
{
    display = &displayToUse;

    // The fixed entries are set after the copy, so extraEnvironment can add variables but can't
    // redirect the home, the display or the synth folders.
    auto environment = extraEnvironment;
    environment["HOME"] = home.getFullPathName();
    environment["DISPLAY"] = displayToUse.getDisplayName();
    environment["SORVENAX_TEST_SYNTH_DIR"] = synthFolder.getFullPathName() + "/";
    environment["SORVENAX_TEST_VST3_DIR"] = getVst3Folder().getFullPathName() + "/";

    return process.start (command.isEmpty() ? juce::StringArray { SORVENAX_TEST_APP } : command, environment, outputFile);
}

// A synth's editor is a native window of its own, marked with the process's
// id like the main window that holds it: it is part of that window, not a
// window of its own (and the geometry reported for it is not its place).
bool AppUnderTest::isInsideAnotherOf (const juce::String& windowId, const juce::StringArray& windowIds) const
{
    juce::StringArray hexIds;

    // The ids come from xdotool in decimal while xwininfo prints hexadecimal, so 4194307 has to
    // become "0x400003" before the two can be compared.
    for (auto& id : windowIds)
        hexIds.add ("0x" + juce::String::toHexString (id.getLargeIntValue()));

    auto current = "0x" + juce::String::toHexString (windowId.getLargeIntValue());

    // Climbs one parent at a time, since frames that are not in windowIds may lie between an
    // editor and its main window. Reaching the root means top-level. A failed query, or eight
    // levels without a match, also counts as not inside.
    for (int depth = 0; depth < 8; ++depth)
    {
        const auto tree = display->run ({ "xwininfo", "-tree", "-id", current });

        if (! tree.has_value())
            return false;

        const auto rootLine = tree->fromFirstOccurrenceOf ("Root window id: ", false, false);
        const auto parentLine = tree->fromFirstOccurrenceOf ("Parent window id: ", false, false);
        const auto root = rootLine.upToFirstOccurrenceOf (" ", false, false).trim();
        const auto parent = parentLine.upToFirstOccurrenceOf (" ", false, false).trim();

        if (parent.isEmpty() || parent == root)
            return false;

        if (hexIds.contains (parent))
            return true;

        current = parent;
    }

    return false;
}

juce::StringArray AppUnderTest::findVisibleWindows() const
{
    if (display == nullptr || process.getPid() <= 0)
        return {};

    auto found = display->run ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (process.getPid()) });

    if (! found.has_value())
        return {};

    juce::StringArray ids;
    ids.addTokens (*found, "\n", {});
    ids.trim();
    ids.removeEmptyStrings();

    std::vector<std::pair<int, juce::String>> bySize;

    // A window that disappears after the search has no bounds and drops out here.
    for (auto& id : ids)
        if (! isInsideAnotherOf (id, ids))
            if (auto bounds = getWindowBounds (id))
                bySize.emplace_back (bounds->getWidth() * bounds->getHeight(), id);

    // By area, so a 700x500 window (350000) comes before a 300x200 one (60000). Equal areas keep
    // the order xdotool gave.
    std::stable_sort (bySize.begin(), bySize.end(), [] (auto& a, auto& b) { return a.first > b.first; });

    juce::StringArray result;
    for (auto& entry : bySize)
        result.add (entry.second);

    return result;
}

std::optional<juce::String> AppUnderTest::waitForMainWindow (int timeoutMs) const
{
    // By its name: while the window is being made, the synth's editor can be
    // the only visible window of the process for a moment.
    std::optional<juce::String> mainWindow;

    const auto found = waitUntil ([&]
    {
        for (auto& id : findVisibleWindows())
        {
            const auto name = display->run ({ "xdotool", "getwindowname", id });

            if (name.has_value() && name->trim() == "SorvenaX")
            {
                mainWindow = id;
                return true;
            }
        }

        return false;
    }, timeoutMs);

    return found ? mainWindow : std::nullopt;
}

std::optional<juce::Rectangle<int>> AppUnderTest::getWindowBounds (const juce::String& windowId) const
{
    if (display == nullptr)
        return std::nullopt;

    auto shell = display->run ({ "xdotool", "getwindowgeometry", "--shell", windowId });

    if (! shell.has_value())
        return std::nullopt;

    juce::StringPairArray values;
    juce::StringArray lines;
    lines.addLines (*shell);

    // The output has one assignment a line: "WIDTH=700" becomes the key WIDTH with the value 700.
    // Without a WIDTH the reply is no geometry, and the caller gets nothing instead of an empty
    // rectangle.
    for (auto& line : lines)
        values.set (line.upToFirstOccurrenceOf ("=", false, false).trim(),
                    line.fromFirstOccurrenceOf ("=", false, false).trim());

    if (values["WIDTH"].isEmpty())
        return std::nullopt;

    return juce::Rectangle<int> (values["X"].getIntValue(), values["Y"].getIntValue(),
                                 values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue());
}

// The main window, or the synth's editor inside it.
bool AppUnderTest::hasFocus() const
{
    auto focused = display->run ({ "xdotool", "getwindowfocus", "-f" });
    return focused.has_value() && findVisibleWindows().contains (focused->trim());
}

// The synth's editor is a native window of the synth's own, which the
// host moves below the title bar once it has found it.
bool AppUnderTest::editorIsBelowTheTitleBar (const juce::String& windowId) const
{
    // Lists the direct children of the window. The answer is false as soon as one of them sits
    // less than 20 pixels from the top; a window without children passes.
    auto tree = display->run ({ "xwininfo", "-children", "-id", windowId });

    if (! tree.has_value())
        return false;

    juce::StringArray lines;
    lines.addLines (*tree);

    for (auto& line : lines)
    {
        // "0x400003 (has no name): ()  700x500+1+27  +290+163": the first
        // geometry is the one relative to the main window.
        if (! line.trim().startsWith ("0x"))
            continue;

        for (auto& token : juce::StringArray::fromTokens (line, " ", "\""))
        {
            // For "700x500+1+27" the size is "700x500". An id such as "0x400003" also consists of
            // digits and an x, but has no offsets after it, which the length comparison catches.
            const auto size = token.upToFirstOccurrenceOf ("+", false, false).upToFirstOccurrenceOf ("-", false, false);

            if (! size.containsChar ('x') || ! size.containsOnly ("0123456789x") || size.length() == token.length())
                continue;

            const auto offsets = token.substring (size.length());
            // Searching from index 1 skips the sign of x: in "+1+27" the second sign is at 2,
            // which gives y = 27.
            const auto yStart = offsets.indexOfAnyOf ("+-", 1);

            const auto y = yStart > 0 ? offsets.substring (yStart + 1).getIntValue() * (offsets[yStart] == '-' ? -1 : 1) : 0;

            if (y < 20)
                return false;

            // Leaves the remaining tokens alone, as the second geometry on the line is not
            // relative to the main window.
            break;
        }
    }

    return true;
}

// A window that was just shown or resized may still be on its way.
std::optional<juce::Rectangle<int>> AppUnderTest::waitForSettledBounds (const juce::String& windowId) const
{
    auto bounds = getWindowBounds (windowId);

    // Ten rounds of 200 ms, so at least two seconds pass before it gives up and returns the latest
    // bounds, settled or not. If the window vanishes, the result is empty.
    for (int i = 0; i < 10 && bounds.has_value(); ++i)
    {
        juce::Thread::sleep (200);
        const auto again = getWindowBounds (windowId);

        if (again == bounds && editorIsBelowTheTitleBar (windowId))
            break;

        bounds = again;
    }

    return bounds;
}

std::optional<int> AppUnderTest::closeWithTheCloseButton()
{
    closeAttempts.clear();

    if (display == nullptr)
        return std::nullopt;

    const auto screenshotsDir = juce::File::getCurrentWorkingDirectory();
    const auto runName = home.getFileName();

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto id = waitForMainWindow (5000);
        auto window = id.has_value() ? waitForSettledBounds (*id) : std::nullopt;

        // No window can mean that an earlier click worked and the application is still shutting
        // down, so its exit is awaited before giving up.
        if (! window.has_value())
            return waitForExit (20000);

        // Without a window manager the title-bar buttons take clicks only once
        // the window is active, and a window becomes active when clicked.
        const juce::Point<int> emptyTitleBar { window->getCentreX(), window->getY() + 13 };
        // Measured from the top right corner: a window at 100,50 that is 700 wide gives 782,63,
        // and the click that activates it goes to 450,63.
        const juce::Point<int> closeButton { window->getRight() - 18, window->getY() + 13 };

        display->click (emptyTitleBar);
        // A missing focus doesn't stop the attempt; it is only noted in the report.
        const auto focused = waitUntil ([&] { return hasFocus(); }, 3000);

        const auto shot = screenshotsDir.getChildFile ("close-" + runName + "-" + juce::String (attempt + 1) + ".png");
        display->takeScreenshot (shot);
        display->click (closeButton);

        // The first two attempts wait five seconds so that a lost click is soon repeated; the last
        // allows twenty for a slow exit. The screenshot is kept only if the attempt fails.
        if (auto exitCode = waitForExit (attempt < 2 ? 5000 : 20000))
        {
            shot.deleteFile();
            return exitCode;
        }

        closeAttempts << "attempt " << (attempt + 1) << ": window " << *id << " at " << window->toString()
                      << (focused ? ", focused" : ", not focused") << ", clicked " << closeButton.toString()
                      << ", screen before the click in " << shot.getFullPathName() << "\n";
    }

    return std::nullopt;
}

} // namespace sorvenax
