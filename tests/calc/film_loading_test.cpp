// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// libavformat is loaded when a film is read and not before: velorata-calc
// computing without a film maps none of it, and the test program maps it only
// once readFilm() has run. Without the film module beside it, readFilm() says
// so instead of failing the program. Run as its own ctest process, since
// another test's read would have mapped the library already.
#include "FilmSamples.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Film.h"

namespace {

using namespace velorata_calc;

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

TEST(Loading, LibavformatIsMappedOnlyOnceAFilmIsRead) {
    const std::string path = film_samples::Samples().path("film.mkv");
    EXPECT_FALSE(Mapped("libavformat.so"));
    EXPECT_FALSE(Mapped("velorata-film.so"));
    const auto result = readFilm(path, Counting::AsNeeded);
    EXPECT_TRUE(std::holds_alternative<Film>(result));
    EXPECT_TRUE(Mapped("velorata-film.so"));
    EXPECT_TRUE(Mapped("libavformat.so"));
}

// The dynamic loader's own account of what velorata-calc opened: libavformat
// with a film to read, and none of it for a computation without one.
TEST(Loading, VelorataCalcLoadsLibavformatOnlyToReadAFilm) {
    const std::string film = film_samples::Samples().path("film.mkv");
    const struct {
        std::vector<std::string> args;
        const char* printed;  // a line of the result
        bool loadsLibavformat;
    } runs[] = {
        {{"--disc", "700", "--length", "95"}, "686\n", false},
        {{"--film", film, "--disc", "700"}, "160x90, 25.000 fps\n", true},
    };
    for (const auto& run : runs) {
        std::vector<std::string> argv = {"env", "LD_DEBUG=files", VELORATA_CALC};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        SCOPED_TRACE(run.args.front());
        const std::string out = film_samples::Run(argv, {}, true);
        EXPECT_NE(out.find(run.printed), std::string::npos) << out;
        EXPECT_NE(out.find("libc.so"), std::string::npos) << "LD_DEBUG printed nothing:\n" << out;
        EXPECT_EQ(out.find("libavformat.so") != std::string::npos, run.loadsLibavformat) << out;
        EXPECT_EQ(out.find("velorata-film.so") != std::string::npos, run.loadsLibavformat) << out;
    }
}

// Runs a copy of this program, placed at `where` in a scratch folder, on the
// one test named, which checks what it finds there.
std::string RunCopy(const std::string& where, const std::string& test) {
    const std::filesystem::path copy = film_samples::Samples().path(test) + "/" + where + "/film_tests";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file("/proc/self/exe", copy);
    ::chmod(copy.c_str(), 0755);
    return film_samples::Run({"env", "VELORATA_TEST_COPY=" + test,
                              "VELORATA_TEST_FILM=" + film_samples::Samples().path("film.mkv"), copy.string(),
                              "--gtest_filter=Loading." + test},
                             {}, true);
}

bool RunAsCopy(const char* test) {
    const char* copy = std::getenv("VELORATA_TEST_COPY");
    return copy && std::string(copy) == test;
}

TEST(Loading, WithoutTheModuleAFilmIsNotReadAndTheReasonIsGiven) {
    const std::string out = RunCopy("bin", "Alone");
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(Loading, Alone) {
    if (!RunAsCopy("Alone")) GTEST_SKIP() << "run from a copy of this program by the test above";
    const auto result = readFilm("/nonexistent/film.mkv", Counting::AsNeeded);
    const auto* error = std::get_if<FilmError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->problem, FilmProblem::NoReader);
    EXPECT_EQ(error->path, "/nonexistent/film.mkv");
    EXPECT_NE(error->detail.find("velorata-film.so"), std::string::npos) << error->detail;
    EXPECT_FALSE(Mapped("libavformat.so"));
}

// The installed layout: the program in bin/, the module in the private
// library folder beside it.
TEST(Loading, InstalledTheModuleIsFoundInItsLibraryFolder) {
    const std::string root = film_samples::Samples().path("Installed");
    std::filesystem::create_directories(root + "/" VELORATA_FILM_MODULE_DIR);
    std::filesystem::copy_file(VELORATA_FILM_MODULE_FILE, root + "/" VELORATA_FILM_MODULE_DIR "/velorata-film.so");
    const std::string out = RunCopy(VELORATA_BINDIR, "Installed");
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(Loading, Installed) {
    if (!RunAsCopy("Installed")) GTEST_SKIP() << "run from a copy of this program by the test above";
    const auto result = readFilm(std::getenv("VELORATA_TEST_FILM"), Counting::AsNeeded);
    const auto* error = std::get_if<FilmError>(&result);
    EXPECT_EQ(error, nullptr) << (error ? error->detail : "");
    EXPECT_TRUE(Mapped("/" VELORATA_FILM_MODULE_DIR "/velorata-film.so"));
}

}  // namespace
