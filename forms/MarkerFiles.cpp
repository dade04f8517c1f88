// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MarkerFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace velorata::markers {

MarkerFile::~MarkerFile() { Close(); }

MarkerFile::MarkerFile(MarkerFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

MarkerFile& MarkerFile::operator=(MarkerFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void MarkerFile::Close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void MarkerFile::WriteMarker() {
    if (fd_ < 0) return;
    const unsigned char byte = kMarkerByte;
    while (::write(fd_, &byte, 1) < 0 && errno == EINTR) {
    }
}

namespace {
// A non-regular file (directory, FIFO, device) is never a marker. O_NONBLOCK
// keeps a FIFO in the marker's place from stalling the window.
int KeepIfRegular(int fd) {
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

MarkerFile MarkerFile::OpenForReading(const char* name) {
    return MarkerFile(KeepIfRegular(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
}

MarkerFile MarkerFile::OpenForWriting(const char* name) {
    return MarkerFile(KeepIfRegular(
        ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)));
}

void Delete(const char* name) { ::unlink(name); }

}  // namespace velorata::markers
