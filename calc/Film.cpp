// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// readFilm() loads the film module on its first call. The module is looked
// for only at paths fixed relative to the running executable (its own
// directory, as in the build tree, then the installed private library
// directory): no environment variable, working directory or search path
// chooses which code is loaded.
#include "Film.h"

#include "film/FilmReader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace velorata_calc {
namespace {

struct Module {
    VelorataFilmEntry read = nullptr;
    std::string problem;  // why it could not be loaded
};

std::string executableDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/'));
}

Module load() {
    Module module;
    const std::string directory = executableDirectory();
    if (directory.empty()) {
        module.problem = "the program's own path is unknown (/proc/self/exe)";
        return module;
    }
    const std::string candidates[] = {
        directory + "/" VELORATA_FILM_MODULE,
        directory + "/" VELORATA_FILM_MODULE_FROM_BIN "/" VELORATA_FILM_MODULE,
    };
    for (const std::string& candidate : candidates) {
        struct stat info {};
        if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // RTLD_LOCAL: libavformat's symbols stay the module's own.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            module.problem = error ? error : candidate + ": cannot be loaded";
            return module;
        }
        // Never closed: libavformat keeps state for the process's lifetime.
        module.read = reinterpret_cast<VelorataFilmEntry>(::dlsym(handle, VELORATA_FILM_ENTRY));
        if (!module.read) module.problem = candidate + ": no " VELORATA_FILM_ENTRY " (a module of another version)";
        return module;
    }
    module.problem = VELORATA_FILM_MODULE " is not installed (looked in " + directory + " and " + directory +
                     "/" VELORATA_FILM_MODULE_FROM_BIN ")";
    return module;
}

}  // namespace

const char* kindName(StreamKind kind) {
    switch (kind) {
        case StreamKind::Video: return "video";
        case StreamKind::Audio: return "audio";
        case StreamKind::Subtitle: return "subtitle";
        case StreamKind::Cover: return "cover";
        case StreamKind::Attachment: return "attachment";
        case StreamKind::Other: break;
    }
    return "other";
}

std::variant<Film, FilmError> readFilm(const std::string& path, Counting counting, const Progress& progress) {
    static std::once_flag once;
    static Module module;
    std::call_once(once, [] { module = load(); });
    if (!module.read) return FilmError{FilmProblem::NoReader, path, module.problem};
    std::variant<Film, FilmError> result;
    module.read(&path, counting, &progress, &result);
    return result;
}

}  // namespace velorata_calc
