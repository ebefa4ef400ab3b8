#include "PluginModuleKeeper.h"

#if JUCE_MAC
 #include <CoreFoundation/CoreFoundation.h>
#endif

#include <dlfcn.h>

namespace sorvenax
{

namespace
{
    // The file the framework's VST 2 hosting opened: the shared object itself
    // on Linux, the executable inside the bundle on macOS. VST 3 libraries need
    // nothing: the framework keeps them open until it shuts down.
    juce::String vst2LibraryPath (const juce::PluginDescription& description)
    {
       #if JUCE_MAC
        juce::String path;
        const auto bundlePath = description.fileOrIdentifier.toCFString();
        auto* url = CFURLCreateWithFileSystemPath (kCFAllocatorDefault, bundlePath, kCFURLPOSIXPathStyle, true);
        CFRelease (bundlePath);

        if (url != nullptr)
        {
            if (auto* bundle = CFBundleCreate (kCFAllocatorDefault, url))
            {
                if (auto* executable = CFBundleCopyExecutableURL (bundle))
                {
                    char buffer[4096] = {};

                    if (CFURLGetFileSystemRepresentation (executable, true, (UInt8*) buffer, sizeof (buffer)))
                        path = juce::String::fromUTF8 (buffer);

                    CFRelease (executable);
                }

                CFRelease (bundle);
            }

            CFRelease (url);
        }

        return path;
       #else
        return description.fileOrIdentifier;
       #endif
    }
}

void keepPluginModuleLoaded (const juce::PluginDescription& description)
{
    if (description.pluginFormatName != juce::VSTPluginFormat::getFormatName())
        return;

    const auto path = vst2LibraryPath (description);

    if (path.isEmpty())
        return;

    // Only a library that is loaded already (RTLD_NOLOAD) is marked to stay
    // (RTLD_NODELETE): nothing new runs, and the handle is never closed.
    static juce::StringArray kept;

    if (kept.contains (path))
        return;

    if (dlopen (path.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        kept.add (path);
}

} // namespace sorvenax
