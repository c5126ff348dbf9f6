/*
 * Gives a descriptor a single owner, with negative values meaning none, and writes buffers to
 * their end.
 */
#include "base/fd.h"

#include <unistd.h>

#include <cerrno>

namespace pm {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Moving onto itself would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// Releasing first keeps the destructor from closing the same number again, even when close fails.
int UniqueFd::Close() { return ::close(Release()); }

bool WriteAll(int fd, std::string_view bytes, WriteFunction write) {
    if (!write) write = ::write;
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace pm
