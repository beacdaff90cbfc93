// The one owner of an open descriptor in storage: a table, a staged file, a directory held
// by the door handle. It closes what it holds on every way out, a fatal raise included.
#pragma once

namespace platform {

class UniqueFd {
 public:
  // How the descriptor is closed: through the file system seam (FileSystem::Close, which a
  // faulty file system counts and may fail), or straight with the host's close, for the
  // directories the seam itself holds beneath the calls it answers.
  enum class Closing { ThroughFiles, Host };

  UniqueFd() = default;
  explicit UniqueFd(int fd, Closing closing = Closing::ThroughFiles) : fd_(fd), closing_(closing) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()), closing_(other.closing_) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  // A copy would close the descriptor twice, the second time perhaps another file's.
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it; -1 is held from then on.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes it now: 0, or -1 with errno set as close sets it. 0 when none is held.
  int Close();

 private:
  int fd_ = -1;
  Closing closing_ = Closing::ThroughFiles;
};

}  // namespace platform
