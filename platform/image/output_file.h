// Where an exported image goes. A regular file, or a name not yet taken, is
// replaced whole (written beside it, then renamed), keeping the mode and owner
// of the file it replaces; a symbolic link to one keeps the link and replaces
// its target. A character device, FIFO or socket, and "-" for standard output,
// is written to as it is, never replaced. A folder or a block device is refused.
#pragma once

#include <optional>
#include <string>

#include "base/fd.h"
#include "base/pending_file.h"
#include "base/result.h"

namespace pm::image {

class OutputFile {
public:
    // Fails, with one line, when the path cannot take the image.
    static Result<OutputFile> Open(const std::string& path);

    int Fd() const { return fd_; }
    // The path as messages show it.
    const std::string& Shown() const { return shown_; }
    // Puts the written bytes in place (or closes the stream). An output never
    // finished leaves a replaced file as it was. A replaced file whose owner or
    // group could not be kept is said in one warning.
    Result<void> Finish();

private:
    OutputFile() = default;
    std::string shown_;  // the name as messages show it
    int fd_ = -1;        // where the bytes go
    UniqueFd folder_;    // of a replaced file
    std::optional<PendingFile> pending_;
    UniqueFd stream_;  // a device, FIFO or socket (standard output is neither)
};

}  // namespace pm::image
