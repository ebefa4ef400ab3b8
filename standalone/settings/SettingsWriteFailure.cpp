/*
 * Walks the steps of a save in order, folder first and then a trial write, and returns the first
 * failure it meets.
 */
#include "SettingsWriteFailure.h"

using namespace juce;

namespace sorvenax
{

String describeWhyWriteFails (const File& target, size_t numBytes)
{
    const auto folder = target.getParentDirectory();

    if (folder.existsAsFile())
        return folder.getFullPathName() + " is a file, not a folder";

    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();

        if (created.failed())
            return created.getErrorMessage();
    }

    TemporaryFile trial (target);
    String reason;

    {
        FileOutputStream out (trial.getFile());

        if (out.openedOk())
        {
            // One byte is allocated even for numBytes 0, so the pointer is valid.
            const HeapBlock<char> bytes (jmax ((size_t) 1, numBytes), true);
            out.write (bytes, numBytes);
            // Buffered data may fail only when it reaches the disk, so it is flushed before the
            // status is read.
            out.flush();
        }

        if (out.getStatus().failed())
            reason = out.getStatus().getErrorMessage();
    }

    trial.deleteTemporaryFile();

    return reason.isNotEmpty() ? reason : "the file system refused the write";
}

} // namespace sorvenax
