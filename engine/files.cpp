/*
 * Reads and writes whole files through bare POSIX descriptors, with no state kept between calls.
 * Both functions report failure through their return value and put the system's or their own
 * reason in `why`. The type and size checks run on the open descriptor, not the path, so they
 * describe the very file that is then read.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {
std::string ErrnoText(int e) { return std::strerror(e); }
}  // namespace

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string* data, std::string* why) {
  data->clear();
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // `why` stays untouched here; a symbolic link whose target is gone also counts as Missing.
    if (errno == ENOENT) return ReadResult::Missing;
    *why = ErrnoText(errno);
    return ReadResult::Refused;
  }
  struct stat st {};
  ReadResult result = ReadResult::Ok;
  if (::fstat(fd, &st) != 0) {
    *why = ErrnoText(errno), result = ReadResult::Refused;
  } else if (S_ISDIR(st.st_mode)) {
    *why = "it is a directory", result = ReadResult::Refused;
  } else if (!S_ISREG(st.st_mode)) {
    *why = "it is not a regular file (a device, FIFO or socket)", result = ReadResult::Refused;
  } else if (uint64_t(st.st_size) > maxBytes) {
    *why = "it is larger than " + std::to_string(maxBytes) + " bytes", result = ReadResult::Refused;
  } else {
    // The file may grow while it is read: read at most one byte past the limit.
    char buf[65536];
    while (data->size() <= maxBytes) {
      // With maxBytes 10 and 8 bytes held, this asks for 3: an 11th byte ends the loop and proves
      // the file too large. The request is never 0 inside the loop, so a 0 result means end of
      // file.
      const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes + 1 - data->size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = ErrnoText(errno), result = ReadResult::Refused;
        break;
      }
      if (n == 0) break;
      data->append(buf, size_t(n));
    }
    if (result == ReadResult::Ok && data->size() > maxBytes) {
      *why = "it is larger than " + std::to_string(maxBytes) + " bytes", result = ReadResult::Refused;
    }
  }
  ::close(fd);
  if (result != ReadResult::Ok) data->clear();
  return result;
}

bool WriteWholeFile(const std::string& path, std::string_view data, std::string* why, bool flush) {
  // The old content is gone from here on, so a later failure leaves a partial file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    *why = ErrnoText(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 sets no errno and would loop forever, so it counts as a full disk.
    if (n <= 0) {
      *why = ErrnoText(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
#if !defined(__EMSCRIPTEN__)
  if (flush && ::fsync(fd) != 0) {
    *why = ErrnoText(errno);
    ::close(fd);
    return false;
  }
#else
  (void)flush;
#endif
  // Some file systems report a delayed write error only at close.
  if (::close(fd) != 0) {
    *why = ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace eng
