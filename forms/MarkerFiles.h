// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The language marker files in the current working directory. Only a file's
// presence counts; the program writes the single marker byte into it.
// Nothing here reports a failure: a marker that cannot be read, written or
// deleted is simply ignored.
#pragma once

namespace velorata::markers {

inline constexpr const char* kItalian = "velora_it.inf";
inline constexpr const char* kEnglish = "velora_us.inf";
inline constexpr unsigned char kMarkerByte = 0x8D;

// An open marker file, closed when it goes out of scope.
class MarkerFile {
public:
    MarkerFile() = default;
    ~MarkerFile();
    MarkerFile(MarkerFile&& other) noexcept;
    MarkerFile& operator=(MarkerFile&& other) noexcept;
    MarkerFile(const MarkerFile&) = delete;
    MarkerFile& operator=(const MarkerFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    // Writes the marker byte; nothing happens when the file did not open.
    void WriteMarker();
    void Close();

    // Opens an existing regular file for reading (a directory or other
    // special file in its place counts as absent).
    static MarkerFile OpenForReading(const char* name);
    // Creates or truncates a regular file for writing. A symbolic link in the
    // name's place is not followed, so a planted link cannot redirect the write.
    static MarkerFile OpenForWriting(const char* name);

private:
    explicit MarkerFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Deletes the file (never a directory); the result is ignored.
void Delete(const char* name);

}  // namespace velorata::markers
