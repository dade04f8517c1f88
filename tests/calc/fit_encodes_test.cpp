// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The claim measured: a film made with FFmpeg's lavfi sources, encoded by the
// two-pass commands velorata-calc prints, run as printed by sh, into each
// container at two targets. Every file fits, the files are well filled,
// `check` reads the same size, and the container model predicts the file's
// size from its packets. The film's and the files' names hold what a shell
// or FFmpeg would otherwise read as syntax: a leading dash, blanks, quotes,
// $, backticks and a newline.

#include "velorata/fit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fit = engine::fit;

struct Ran {
    int status = -1;
    std::string out;
};

// Runs a program without a shell in the given folder; standard error goes to
// the file `errors` there, standard output is returned.
Ran RunIn(const std::vector<std::string>& argv, const fs::path& folder, const std::string& errors = "stderr.txt") {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::dup2(pipe[1], 1);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::close(pipe[0]);
        ::close(pipe[1]);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, 0);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    Ran ran;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) ran.out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

const std::string kCalc = VELORATA_CALC;
// What a shell, FFmpeg's option parser and its protocol detection would each
// misread if the name reached them unquoted or bare.
const std::string kAwkward = std::string("-x:y 'q' \"d\" $HOME `true` \\ \n&;|*");

struct EncodeCase {
    std::string name;
    fit::Container container;
    std::string codec;
    std::string target;  // as --size takes it
    double targetBytes;
};

struct Encoded {
    bool ran = false;
    std::string script;
    std::string output;  // the file's name, in its folder
    fs::path folder;
    double bytes = 0;
};

const std::vector<EncodeCase> kCases = {
    {"Mp4X264Small", fit::Container::Mp4, "x264", "0.3MB", 300'000},
    {"Mp4X264Large", fit::Container::Mp4, "x264", "0.6MB", 600'000},
    {"MkvX264Small", fit::Container::Mkv, "x264", "0.3MB", 300'000},
    {"MkvX264Large", fit::Container::Mkv, "x264", "0.6MB", 600'000},
    {"WebmVp9Small", fit::Container::Webm, "vp9", "0.3MB", 300'000},
    {"WebmVp9Large", fit::Container::Webm, "vp9", "0.6MB", 600'000},
    {"AviMpeg4Small", fit::Container::Avi, "mpeg4", "0.3MB", 300'000},
    {"AviMpeg4Large", fit::Container::Avi, "mpeg4", "0.6MB", 600'000},
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The film and every encode, made once for all the tests.
class Encodes : public ::testing::TestWithParam<EncodeCase> {
public:
    static void SetUpTestSuite() {
        char scratch[] = "/tmp/velorata-encodes-XXXXXX";
        if (::mkdtemp(scratch) == nullptr) return;
        root_ = scratch;
        // Six seconds of noise over a test pattern, small frames, a tone at
        // 48 kHz: content that does not compress away, stored as films
        // usually are, x264 and AAC in Matroska, whose millisecond timestamps
        // make FFmpeg repeat a frame when it writes MP4.
        const fs::path source = root_ / "source.mkv";
        const Ran made = RunIn({"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                "testsrc2=s=192x108:r=25:d=6,noise=alls=25:allf=t+u", "-f", "lavfi", "-i",
                                "sine=f=440:r=48000:d=6", "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                "-crf", "15", "-c:a", "aac", "-b:a", "192k", source.string()},
                               root_);
        if (made.status != 0) return;
        for (const EncodeCase& c : kCases) {
            Encoded& e = encoded_[c.name];
            e.folder = root_ / c.name;
            fs::create_directory(e.folder);
            const std::string film = kAwkward + " film.mkv";
            fs::create_hard_link(source, e.folder / film);
            e.output = kAwkward + " out." + std::string(fit::containerName(c.container));
            const Ran printed = RunIn({kCalc, "--film", film, "--size", c.target, "--audio", "64", "--output", e.output,
                                     "--ffmpeg", "--codec", c.codec},
                                    e.folder);
            if (printed.status != 0) continue;
            e.script = printed.out;
            const Ran encoded = RunIn({"sh", "-c", e.script}, e.folder);
            e.ran = encoded.status == 0;
            std::error_code error;
            e.bytes = static_cast<double>(fs::file_size(e.folder / e.output, error));
        }
        std::printf("container  codec  target     bytes    fill\n");
        for (const EncodeCase& c : kCases)
            std::printf("%-9s  %-5s  %-6s  %8.0f  %6.2f %%\n", std::string(fit::containerName(c.container)).c_str(),
                        c.codec.c_str(), c.target.c_str(), encoded_[c.name].bytes,
                        100 * encoded_[c.name].bytes / c.targetBytes);
    }
    static void TearDownTestSuite() {
        std::error_code error;
        if (!root_.empty() && !std::getenv("VELORATA_KEEP_ENCODES")) fs::remove_all(root_, error);
    }

protected:
    static const Encoded& Of(const EncodeCase& c) { return encoded_[c.name]; }
    static inline fs::path root_;
    static inline std::map<std::string, Encoded> encoded_;
};

// The printed commands run by sh as printed, and the file fits.
TEST_P(Encodes, FitsUnderItsLimit) {
    const Encoded& e = Of(GetParam());
    ASSERT_FALSE(root_.empty()) << "no scratch folder or no source film (is ffmpeg installed?)";
    ASSERT_TRUE(e.ran) << "the printed commands failed:\n" << e.script;
    // Only the two passes ran: no file appeared under a part of a name.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(e.folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_LE(files, 5u) << "film, output, stderr and the pass logs only";
    EXPECT_GT(e.bytes, 0);
    EXPECT_LE(e.bytes, GetParam().targetBytes) << e.script;
}

// check reads the same size, says it fits, and with a limit below the file
// says it is over, with the rate for one more pass.
TEST_P(Encodes, CheckAgreesWithTheFile) {
    const EncodeCase& c = GetParam();
    const Encoded& e = Of(c);
    ASSERT_TRUE(e.ran);
    char expected[128];
    std::snprintf(expected, sizeof expected, "fits: %.0f / %.0f bytes, ", e.bytes, c.targetBytes);
    const Ran fits = RunIn({kCalc, "check", "--size", c.target, "--", e.output}, e.folder);
    EXPECT_EQ(fits.status, 0);
    EXPECT_EQ(fits.out.rfind(expected, 0), 0u) << fits.out;

    const Ran over = RunIn({kCalc, "check", "./" + e.output, "--size", "0.2MB"}, e.folder);
    EXPECT_EQ(over.status, 1);
    std::snprintf(expected, sizeof expected, "over: %.0f / 200000 bytes, ", e.bytes);
    EXPECT_EQ(over.out.rfind(expected, 0), 0u) << over.out;
    EXPECT_NE(over.out.find("\npass 2 again with: -b:v "), std::string::npos) << over.out;
}

// File size = packet bytes + fixed + per packet x packets, within 0.5 %.
TEST_P(Encodes, ContainerModelPredictsTheSize) {
    const EncodeCase& c = GetParam();
    const Encoded& e = Of(c);
    ASSERT_TRUE(e.ran);
    const Ran json = RunIn({kCalc, "check", "--json", "--size", c.target, "--", e.output}, e.folder);
    std::smatch m;
    static const std::regex kTotals(R"("file_bytes": (\d+), "packet_bytes": (\d+), "packets": (\d+))");
    ASSERT_TRUE(std::regex_search(json.out, m, kTotals)) << json.out;
    const double fileBytes = std::stod(m[1]);
    const double predicted = std::stod(m[2]) + fit::overheadBytes(c.container, std::stod(m[3]));
    EXPECT_EQ(fileBytes, e.bytes);
    EXPECT_NEAR(predicted / fileBytes, 1.0, 0.005) << "packets " << m[3] << ", overhead " << fileBytes - std::stod(m[2]);
}

// What is read of the film counts where the command line says nothing, and
// gives way where it does.
TEST_F(Encodes, TheFilmGivesWhatTheCommandLineDoesNot) {
    ASSERT_FALSE(root_.empty());
    const Ran read = RunIn({kCalc, "--film", "source.mkv", "--size", "1MB", "--container", "mkv"}, root_);
    EXPECT_EQ(read.status, 0);
    // 192x108 at 25 fps; one AAC track kept as it is, its rate counted over
    // the packets (Matroska states none).
    EXPECT_TRUE(std::regex_search(read.out, std::regex(R"(\nfilm: 6\.0\d\d s, 192x108, 25\.000 fps\n)"))) << read.out;
    EXPECT_TRUE(std::regex_search(read.out, std::regex(R"(\naudio 1: 1\d\d\.\d kbit/s aac \(counted over the packets, copied\)\n)")))
        << read.out;
    EXPECT_TRUE(std::regex_search(read.out, std::regex(R"(\n\d\.\d{3} bits per pixel and frame\n$)"))) << read.out;
    const Ran script = RunIn({kCalc, "--film", "source.mkv", "--size", "1MB", "--output", "x.mkv", "--ffmpeg"}, root_);
    EXPECT_NE(script.out.find(" -map 0:1 -c:1 copy -max_muxing_queue_size 4096 -f matroska ./x.mkv\n"),
              std::string::npos) << script.out;

    // The command line wins: a length of one minute, and the audio encoded
    // again at 64 kbit/s, give the window's figures for those.
    const Ran given = RunIn({kCalc, "--film", "source.mkv", "--size", "1MB", "--length", "1", "--audio", "64"}, root_);
    const Ran typed = RunIn({kCalc, "--size", "1MB", "--length", "1", "--audio", "64", "--fps", "25"}, root_);
    EXPECT_EQ(given.out.substr(0, given.out.find('\n')), typed.out.substr(0, typed.out.find('\n')));
    EXPECT_EQ(given.out.find("film: 6.0"), given.out.find("film: "));
}

// A limit the first try misses: check gives the rate for pass 2 again, and
// that pass, run with pass 1's statistics, lands under the limit and close to
// it (x264 repeats its miss, so scaling only the video takes it out).
TEST_F(Encodes, OneMorePassFitsWhatTheFirstMissed) {
    const Encoded& e = encoded_["Mp4X264Small"];
    ASSERT_TRUE(e.ran);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(e.script, m, std::regex(R"(-b:0 (\d+)k)")));
    const std::string requested = m[1];
    // 95 % of the file, in whole kilobytes.
    const double limitBytes = std::floor(e.bytes * 0.95 / 1000) * 1000;
    char size[32];
    std::snprintf(size, sizeof size, "%.3fMB", limitBytes / 1e6);
    ASSERT_LT(limitBytes, e.bytes);

    const Ran over = RunIn({kCalc, "check", "--rate", requested, "--size", size, "--", e.output}, e.folder);
    EXPECT_EQ(over.status, 1);
    ASSERT_TRUE(std::regex_search(over.out, m, std::regex(R"(\npass 2 again with: -b:v (\d+)k\n)"))) << over.out;
    const std::string corrected = m[1];
    EXPECT_LT(std::stod(corrected), std::stod(requested));

    // Pass 2 as printed, with the rate changed, in a folder of its own that
    // holds the film and pass 1's statistics.
    std::string pass2 = e.script.substr(e.script.find("&&\n") + 3);
    pass2 = std::regex_replace(pass2, std::regex("-b:0 " + requested + "k"), "-b:0 " + corrected + "k");
    const fs::path folder = e.folder / "again";
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(e.folder))
        if (entry.is_regular_file() && entry.path().filename() != e.output)
            fs::create_hard_link(entry.path(), folder / entry.path().filename());
    ASSERT_EQ(RunIn({"sh", "-c", pass2}, folder).status, 0) << pass2;
    const double bytes = static_cast<double>(fs::file_size(folder / e.output));
    EXPECT_LE(bytes, limitBytes);
    EXPECT_GE(bytes, 0.97 * limitBytes);
    std::printf("one more pass: %s k -> %s k, %.0f bytes, %.2f %% of %.0f\n", requested.c_str(), corrected.c_str(),
                bytes, 100 * bytes / limitBytes, limitBytes);
}

INSTANTIATE_TEST_SUITE_P(Containers, Encodes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// A limit met by throwing bytes away is no fit: the median file fills 96 %
// of its target or more.
TEST_F(Encodes, MedianFillAtLeast96Percent) {
    std::vector<double> fills;
    for (const EncodeCase& c : kCases) {
        ASSERT_TRUE(Of(c).ran) << c.name;
        fills.push_back(Of(c).bytes / c.targetBytes);
    }
    std::sort(fills.begin(), fills.end());
    const double median = (fills[fills.size() / 2 - 1] + fills[fills.size() / 2]) / 2;
    EXPECT_GE(median, 0.96);
}

}  // namespace
