// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc: Velorata's two computations from a command line, for
// scripts. It runs the window's own handler bodies (engine/) on the inputs
// given, so that it prints what the window shows; it links no Qt.
#include "Messages.h"
#include "Options.h"
#include "Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace velorata_calc;

enum ExitStatus { kResult = 0, kFailed = 1, kUsage = 2, kOutputFailed = 3 };

void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Standard output is flushed and checked before the status says anything was
// printed: a full disc or a closed file must not pass for a result.
int finish(Language language, int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        write(stderr, outputFailedText(language, std::strerror(errno != 0 ? errno : EIO)));
        return kOutputFailed;
    }
    return status;
}

int run(Language language, const Options& options) {
    const engine::calc::Outcome outcome = engine::calc::run(options.request);
    write(stdout, options.json ? jsonReport(options, outcome) : plainReport(options, outcome));
    // The result before the message about it, on a terminal or in one pipe.
    std::fflush(stdout);
    // The window's error display: the message and a full stop.
    if (outcome.error) write(stderr, *outcome.error + ".\n");
    else if (outcome.failed()) write(stderr, erroreText(language, options.request.function));
    return finish(language, outcome.failed() ? kFailed : kResult);
}

}  // namespace

int main(int argc, char** argv) {
    // Numbers in and out with a full stop, whatever the locale.
    engine::setDecimalSeparatorOverride('.');
    const Language language = languageFromEnvironment();

    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::variant<Options, Usage> parsed;
    try {
        parsed = parseArguments(args);
    } catch (const engine::Exception& e) {
        // A value beyond the double range, which the window cannot convert either.
        write(stderr, e.message() + ".\n");
        return kFailed;
    }
    if (const auto* usage = std::get_if<Usage>(&parsed)) {
        write(stderr, usageText(language, *usage));
        return kUsage;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        write(stdout, helpText(language));
        return finish(language, kResult);
    }
    if (options.version) {
        write(stdout, versionText());
        return finish(language, kResult);
    }
    return run(language, options);
}
