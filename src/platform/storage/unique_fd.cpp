/*
 * Closes and moves a descriptor so that at most one holder owns it.
 */
#include "platform/storage/unique_fd.h"

#include <unistd.h>

#include "platform/storage/file_system.h"

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The old descriptor closes by its own route, before closing_ is overwritten.
    Close();
    closing_ = other.closing_;
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  int fd = Release();
  return closing_ == Closing::Host ? ::close(fd) : Files().Close(fd);
}

}  // namespace platform
