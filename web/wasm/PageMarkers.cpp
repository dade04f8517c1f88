// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The marker files of forms/MarkerFiles.h as two named flags in memory. An
// open marker's descriptor is its index in kNames; only presence counts, so
// writing the marker byte leaves nothing more to keep.
#include "PageMarkers.h"

#include "MarkerFiles.h"

#include <cstring>
#include <utility>

namespace velorata::markers {

namespace {

constexpr const char* kNames[] = {kItalian, kEnglish};
bool exists[] = {false, false};

int IndexOf(const char* name) {
    for (int i = 0; i < 2; ++i)
        if (name && std::strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

}  // namespace

MarkerFile::~MarkerFile() { Close(); }

MarkerFile::MarkerFile(MarkerFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

MarkerFile& MarkerFile::operator=(MarkerFile&& other) noexcept {
    if (this != &other) fd_ = std::exchange(other.fd_, -1);
    return *this;
}

void MarkerFile::Close() { fd_ = -1; }

void MarkerFile::WriteMarker() {}

MarkerFile MarkerFile::OpenForReading(const char* name) {
    const int i = IndexOf(name);
    return MarkerFile(i >= 0 && exists[i] ? i : -1);
}

MarkerFile MarkerFile::OpenForWriting(const char* name) {
    const int i = IndexOf(name);
    if (i >= 0) exists[i] = true;
    return MarkerFile(i);
}

void Delete(const char* name) {
    if (const int i = IndexOf(name); i >= 0) exists[i] = false;
}

namespace page {

void Seed(std::string_view remembered) {
    exists[0] = remembered == "it";
    exists[1] = remembered == "en";
}

std::string Remembered() { return exists[1] ? "en" : exists[0] ? "it" : ""; }

}  // namespace page

}  // namespace velorata::markers
