// A file descriptor with one owner, and writing a whole buffer to one.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace pm {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release();
    // Closes now, so that a failing close can be reported: 0 or -1 with errno.
    int Close();

private:
    int fd_ = -1;
};

using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

// Writes all of bytes, going on after interruptions and short writes; false
// with errno set when it cannot (EIO for a write that takes nothing).
bool WriteAll(int fd, std::string_view bytes, WriteFunction write = nullptr);

}  // namespace pm
