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

// The dynamic loader's own account of what velorata-calc opened.
TEST(Loading, VelorataCalcComputesWithoutLibavformat) {
    const std::string out =
        film_samples::Run({"env", "LD_DEBUG=files", VELORATA_CALC, "--disc", "700", "--length", "95"}, {}, true);
    EXPECT_NE(out.find("686\n"), std::string::npos) << out;
    EXPECT_NE(out.find("libc.so"), std::string::npos) << "LD_DEBUG printed nothing:\n" << out;
    EXPECT_EQ(out.find("libavformat"), std::string::npos) << out;
    EXPECT_EQ(out.find("velorata-film"), std::string::npos) << out;
}

// A copy of this program in a folder of its own runs the next test there.
TEST(Loading, WithoutTheModuleAFilmIsNotReadAndTheReasonIsGiven) {
    const std::string folder = film_samples::Samples().path("alone");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file("/proc/self/exe", folder + "/film_tests");
    ::chmod((folder + "/film_tests").c_str(), 0755);
    const std::string out = film_samples::Run({"env", "VELORATA_TEST_ALONE=1", folder + "/film_tests",
                                               "--gtest_filter=Loading.AloneNoReader", "--gtest_brief=0"});
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(Loading, AloneNoReader) {
    if (!std::getenv("VELORATA_TEST_ALONE")) GTEST_SKIP() << "run by the test above, from a copy of this program";
    const auto result = readFilm("/nonexistent/film.mkv", Counting::AsNeeded);
    const auto* error = std::get_if<FilmError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->problem, FilmProblem::NoReader);
    EXPECT_EQ(error->path, "/nonexistent/film.mkv");
    EXPECT_NE(error->detail.find("velorata-film.so"), std::string::npos) << error->detail;
    EXPECT_FALSE(Mapped("libavformat.so"));
}

}  // namespace
