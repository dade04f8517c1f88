// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Options.h"

#include "velorata/sizes.h"
#include "velorata/times.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace velorata_calc {

namespace {

using engine::calc::Function;
namespace calc = engine::calc;
namespace fit = engine::fit;

using Read = std::optional<ReadFailure>;

// 1024 bits over 8 bits to a byte. Dividing bytes by it gives the window's kilobits and
// multiplying gives bytes back: 700 MiB is 734003200 bytes, or 5734400 kilobits.
constexpr double kBytesPerKilobit = 128.0;  // the window's kilobits: 1024 bits

// ---------------------------------------------------------------- values

// A plain decimal number (digits, a full stop and digits), nothing else.
std::optional<double> decimal(std::string_view text) {
    // The empty test has to come first, as front() on an empty view is undefined.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // from_chars would also take "inf" and "nan" as numbers; letting through digits and full stops
    // alone keeps such words out.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // A lone "." passes the character test but fails the conversion through ec. "1.2.3" converts
    // only as far as "1.2", so end stops short of the text's end and the whole value is refused.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Both bounds are part of the range. The conversion must use up the whole text, so "720p" is
// refused instead of being read as 720.
std::optional<int> wholeNumber(std::string_view text, int low, int high) {
    // Five digits are enough for 65535, the highest bound asked for here. The limit counts
    // characters, so leading zeros count too: "00016" is read as 16, "000016" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A minus sign does convert, and falls to the lower bound, which is 1 or 16 for the callers
    // here.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Per cent of the target kept free: from 0 to below 50.
std::optional<double> margin(std::string_view text) {
    // decimal() refuses signs, so the value cannot be negative and only the upper bound needs a
    // test: 49.9 passes, 50 does not.
    const std::optional<double> value = decimal(text);
    if (!value || *value >= 50) return std::nullopt;
    return value;
}

// Pass 2 aims at 99 % of the limit: a fill above that is never reached, and
// would run pass 2 again each time.
std::optional<double> fill(std::string_view text) {
    // Unlike the margin's upper bound, both limits here are allowed values: 50 and 99 pass, 49.9
    // and 99.5 do not.
    const std::optional<double> value = decimal(text);
    if (!value || *value < 50 || *value > 99) return std::nullopt;
    return value;
}

// A frame rate: a number (25, 29.97) or a fraction (30000/1001), above 0.
std::optional<double> frameRate(std::string_view text) {
    // Only the first slash splits the text. In "30/1/2" the second part is "1/2", which decimal()
    // refuses because of the slash left in it.
    const std::size_t slash = text.find('/');
    std::optional<double> rate;
    if (slash == std::string_view::npos) {
        rate = decimal(text);
    } else {
        const std::optional<double> num = decimal(text.substr(0, slash));
        const std::optional<double> den = decimal(text.substr(slash + 1));
        // A denominator of 0 leaves the rate empty, so the division never happens and the test
        // below refuses the text. 30000/1001 gives about 29.97.
        if (num && den && *den > 0) rate = *num / *den;
    }
    // The bounds apply to the quotient, not to its two parts: 30000/1001 passes although 30000
    // alone would not, and 0/1 is refused as not above 0.
    if (!rate || !(*rate > 0) || *rate > 1000) return std::nullopt;
    return rate;
}

// A time in the film, in seconds: "12.5", or [H:]MM:SS[.mmm].
std::optional<double> seconds(std::string_view text) { return engine::times::secondsOfTime(text); }

// The length of a cut: above 0.
std::optional<double> cutLength(std::string_view text) {
    // A text that is no time and a time of 0 both come back empty, so the option reports them as
    // the same problem.
    const std::optional<double> value = seconds(text);
    if (!value || !(*value > 0)) return std::nullopt;
    return value;
}

// The match is exact, lower case only; an empty result becomes the row's problem in into().
std::optional<Speed> speedNamed(std::string_view name) {
    if (name == "fast") return Speed::Fast;
    if (name == "medium") return Speed::Medium;
    if (name == "slow") return Speed::Slow;
    return std::nullopt;
}

// The short side of the frame: 16 pixels at least, 8K at most.
std::optional<int> maxHeight(std::string_view text) { return wholeNumber(text, 16, 8192); }

// Compares with codecName(), so what is read and what messages show share one spelling. A new
// codec has to be added to this list as well as to codecName(), or its name is refused here.
std::optional<Codec> codecNamed(std::string_view name) {
    for (Codec c : {Codec::X264, Codec::X265, Codec::Vp9, Codec::Av1, Codec::Mpeg4})
        if (codecName(c) == name) return c;
    return std::nullopt;
}

// ---------------------------------------------------------------- readers

// A value that the parser reads straight into its member of Options.
template <auto Member, auto Parse>
Read into(const OptionRow& row, std::string_view text, Options& options) {
    // Member and Parse are template arguments, so each use in the table becomes a plain function
    // with the signature of a row's reader. A refused text leaves the member as it was and reports
    // the row's own problem.
    const auto value = Parse(text);
    if (!value) return row.problem;
    options.*Member = *value;
    return std::nullopt;
}

// The window's conversion of a length; a number beyond the range of numbers
// is its error.
Read readLength(const OptionRow& row, std::string_view text, Options& options) {
    // A length can fail in two ways with different messages. An exception from the engine becomes
    // a BadValue carrying the engine's own text; an empty result is a usage error with the row's
    // problem.
    try {
        options.request.length = calc::lengthText(text);
    } catch (const engine::Exception& e) {
        return BadValue{std::string(row.name), std::string(text), e.message()};
    }
    if (!options.request.length) return row.problem;
    return std::nullopt;
}

// A size, in bytes as written; the window's capacity register is the same
// size in its kilobits.
Read readSize(const OptionRow& row, std::string_view text, Options& options) {
    // bytesOfSize() gives either the bytes or the reason it refused the text. An ambiguous and a
    // too large size have problems of their own; anything else that is not a size gets the row's.
    const std::variant<double, engine::sizes::SizeProblem> size = engine::sizes::bytesOfSize(text);
    if (const auto* problem = std::get_if<engine::sizes::SizeProblem>(&size)) {
        switch (*problem) {
            case engine::sizes::SizeProblem::Ambiguous: return Problem::SizeAmbiguous;
            case engine::sizes::SizeProblem::TooLarge: return Problem::SizeTooLarge;
            case engine::sizes::SizeProblem::NotASize: return row.problem;
        }
    }
    // Reached only when the variant holds no problem, so this get cannot throw.
    const double bytes = std::get<double>(size);
    // No file fits under nothing: a fill against 0 bytes is infinite. The
    // window-exact computation keeps taking the size as it is.
    if (options.mode != Mode::Compute && !(bytes > 0))
        return options.mode == Mode::Fit ? Problem::FitSizeNotALimit : Problem::CheckSizeNotALimit;
    options.targetBytes = bytes;
    options.targetGiven = true;
    // -1 means that no disc set of the window is chosen. checkValues() then leaves the capacity
    // and targetBytes set here alone; with an index of 0 or more it would overwrite both.
    options.request.disc = -1;
    // The engine takes the capacity as text in the window's kilobits: 4.7GB is 4700000000 bytes,
    // and over 128 that makes 36718750. targetBytes keeps the bytes themselves.
    options.request.capacity = calc::exactText(bytes / kBytesPerKilobit);
    return std::nullopt;
}

// A disc by name at its exact bytes, or one of the window's disc sets.
Read readDisc(const OptionRow& row, std::string_view text, Options& options) {
    // Set before the name is known to be good. That does no harm, as a failed reader makes
    // parseArguments() return the error in place of the options.
    options.targetGiven = true;
    // Names with exact bytes are tried before the window's sets. A named disc is stored as a size
    // would be: dvd is 4707319808 bytes, so the capacity is 36775936 kilobits and disc is -1.
    if (const std::optional<std::uint64_t> bytes = fit::namedTargetBytes(text)) {
        options.namedTarget = true;
        options.targetBytes = static_cast<double>(*bytes);
        options.request.disc = -1;
        options.request.capacity = calc::exactText(options.targetBytes / kBytesPerKilobit);
        return std::nullopt;
    }
    const std::optional<int> disc = calc::discIndex(text);
    if (!disc) return row.problem;
    // Only the index is stored here. checkValues() looks up the set's capacity later and works out
    // targetBytes from it, as it also does for the set used when no target is given.
    options.request.disc = *disc;
    return std::nullopt;
}

// One track's rate. The window computes with the sum of every track's.
Read readAudio(const OptionRow& row, std::string_view text, Options& options) {
    std::optional<calc::Audio> track;
    // As with the length, an exception from the engine becomes a BadValue with its message, while
    // an empty result is a usage error.
    try {
        track = calc::audioChoice(text);
    } catch (const engine::Exception& e) {
        return BadValue{std::string(row.name), std::string(text), e.message()};
    }
    if (!track) return row.problem;
    // Keeps each track's rate as typed, in the order given. The size of this list also tells the
    // first track from the later ones just below.
    options.audio.emplace_back(text);
    // The first track replaces the rate that the request starts with; adding to it would count the
    // default as a track. Later ones add up: 128, 128 and 64 leave the request at 128, then 256,
    // then 320.
    if (options.audio.size() == 1) {
        options.request.audio = *track;
    } else {
        // Rates that add up beyond the double range raise the window's
        // conversion error, which main() reports.
        const double sum = engine::numberOfText(options.request.audio.kbits) + engine::numberOfText(track->kbits);
        // The request holds an audio choice, not a number, so the sum is written out as text and
        // read back through audioChoice().
        options.request.audio = *calc::audioChoice(calc::exactText(sum));
    }
    return std::nullopt;
}

// 'check': the rate the file was encoded at; 'size': the data rate, entered
// into the window's field as typed.
Read readRate(const OptionRow& row, std::string_view text, Options& options) {
    // The same option fills different members by mode: the request's rate, kept as text for the
    // engine, or requestedKbits, a number that must be above 0. The mode must therefore be settled
    // before values are read.
    if (options.mode != Mode::Check) {
        options.request.rate = text;
        return std::nullopt;
    }
    options.requestedKbits = decimal(text);
    if (!options.requestedKbits || !(*options.requestedKbits > 0)) return row.problem;
    return std::nullopt;
}

Read readFilm(const OptionRow&, std::string_view text, Options& options) {
    // Serves --film, which only the bit rate takes. For 'check' and 'fit' parseArguments() fills
    // the same member from the argument that is not an option.
    options.film = std::string(text);
    return std::nullopt;
}

Read readContainer(const OptionRow& row, std::string_view text, Options& options) {
    // Unlike into(), this assigns before testing, so a refused name clears the member; the options
    // are then dropped with the error.
    options.container = fit::containerNamed(text);
    if (!options.container) return row.problem;
    return std::nullopt;
}

// Read after --container, which wins over the extension.
Read readOutput(const OptionRow&, std::string_view text, Options& options) {
    options.output = std::string(text);
    // With "--container mkv --output a.mp4" the container stays mkv. 'fit' does not take
    // --container, so there the extension alone decides, and checkValues() refuses an output that
    // names no container.
    if (!options.container) options.container = fit::containerOfFileName(text);
    return std::nullopt;
}

Read readFrame(const OptionRow& row, std::string_view text, Options& options) {
    // Splits at the first lower-case x: "1280x720" gives 1280 and 720. In "1280x720x2" the second
    // part is "720x2", which wholeNumber() refuses as not all digits.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return row.problem;
    options.width = wholeNumber(text.substr(0, x), 1, 65535);
    options.height = wholeNumber(text.substr(x + 1), 1, 65535);
    // Both sides are needed; one good number is not enough, so a frame is either complete or
    // refused.
    if (!options.width || !options.height) return row.problem;
    return std::nullopt;
}

// Outside 'fit', a codec asks for the FFmpeg commands.
Read readCodec(const OptionRow& row, std::string_view text, Options& options) {
    options.codec = codecNamed(text);
    if (!options.codec) return row.problem;
    // Setting the switch here is what lets a bare --codec meet the test for --ffmpeg in
    // checkValues(), for itself and for the other options that need it.
    if (options.mode != Mode::Fit) options.ffmpeg = true;
    return std::nullopt;
}

// ---------------------------------------------------------------- the table

constexpr unsigned kComputes = kBitRate | kFileSize;
// One bit for each mode that modeBitOf() can return. An option taken everywhere must carry them
// all, as misplaced() tests a row against a single bit.
constexpr unsigned kEveryMode = kBitRate | kFileSize | kCheck | kFit;
// kWithFfmpeg is not a mode: modeBitOf() never returns it. It marks rows that the bit rate takes
// only together with the FFmpeg commands, which misplaced() lets pass and checkValues() settles.
constexpr unsigned kFitAndFfmpeg = kFit | kWithFfmpeg;

// A row for an option with a value.
constexpr OptionRow valueRow(std::string_view name, ValueReader read, Problem problem, unsigned modes,
                             std::string_view englishValue, std::string_view italianValue,
                             std::string_view englishHelp, std::string_view italianHelp, unsigned requiredIn = 0,
                             bool orNext = false, bool repeats = false) {
    // The null pointer is the switch member, which a value row lacks. parseArguments() looks at
    // takes before it uses that pointer, so takes and the pointers must agree.
    return {name,    Takes::Value, nullptr,      read,         problem,     modes,      requiredIn,
            orNext,  repeats,      englishValue, italianValue, englishHelp, italianHelp};
}

// A row for a switch.
constexpr OptionRow switchRow(std::string_view name, Takes takes, bool Options::*sets, unsigned modes,
                              std::string_view englishHelp, std::string_view italianHelp) {
    // A switch has no reader. readValues() skips its row because takes is not Value, so neither
    // the null reader nor the problem filled in here is used for reading.
    return {name, takes, sets, nullptr, Problem::UnknownOption, modes, 0, false, false, "", "", englishHelp,
            italianHelp};
}

// Every option, in the order of the help and of the reading: --container is
// read before --output, whose extension only names a container not given.
// The help's list of options is made from the names, value names and lines
// below, in 18 columns.
constexpr OptionRow kOptions[] = {
    valueRow("--length", readLength, Problem::BadLength, kComputes, "L", "L",
             "the film's length: minutes (90, 92.5) or H:MM:SS (1:32:30);\n"
             "90 if not given, or the film's",
             "la durata del film: minuti (90, 92.5) oppure H:MM:SS\n"
             "(1:32:30); 90 se non indicata, oppure quella del film"),
    valueRow("--size", readSize, Problem::BadSize, kBitRate | kCheck | kFit, "SIZE", "SIZE",
             "any other target: 4.7GB, 700MB or 8kB (10^9, 10^6 or 10^3\n"
             "bytes), 2GiB, 700MiB or 8KiB (2^30, 2^20 or 2^10 bytes),\n"
             "1500B, in any case and with a blank if wanted (\"5 mb\"); or\n"
             "a number alone in the window's MB, which are MiB",
             "qualsiasi altra destinazione: 4.7GB, 700MB o 8kB (10^9, 10^6\n"
             "o 10^3 byte), 2GiB, 700MiB o 8KiB (2^30, 2^20 o 2^10 byte),\n"
             "1500B, maiuscole o minuscole e con uno spazio se si vuole\n"
             "(\"5 mb\"); oppure un numero solo in MB della finestra, che\n"
             "sono MiB",
             kCheck | kFit, true),
    valueRow("--disc", readDisc, Problem::BadDisc, kBitRate | kCheck | kFit, "D", "D",
             "a disc set of the window: 650, 700, 1300 or 1400 MB; or\n"
             "dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176, 25025314816,\n"
             "50050629632 bytes); 650 if not given",
             "un set di dischi della finestra: 650, 700, 1300 o 1400 MB;\n"
             "oppure dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176,\n"
             "25025314816, 50050629632 byte); 650 se non indicato"),
    valueRow("--audio", readAudio, Problem::BadAudio, kComputes | kFit, "KBITS", "KBITS",
             "the audio rate in kbit/s, 0 for no audio; once for each\n"
             "track; 320 if not given, or the film's tracks as they are",
             "la velocità audio in kbit/s, 0 senza audio; una volta per\n"
             "traccia; 320 se non indicata, oppure le tracce del film\n"
             "così come sono",
             0, false, true),
    valueRow("--rate", readRate, Problem::BadRequestedRate, kFileSize | kCheck, "KBITS", "KBITS",
             "the video data rate in kbit/s (size); the rate the file was\n"
             "encoded at, in kilobits of 1000 bits (check)",
             "la velocità video in kbit/s (size); la velocità con cui il\n"
             "file è stato codificato, in kilobit da 1000 bit (check)",
             kFileSize),
    valueRow("--film", readFilm, Problem::UnknownOption, kBitRate, "FILE", "FILE",
             "read the length, audio tracks, frame size and rate of FILE;\n"
             "what the command line gives wins",
             "legge durata, tracce audio, dimensione e frequenza dei\n"
             "fotogrammi di FILE; vale ciò che indica la riga di comando"),
    valueRow("--container", readContainer, Problem::BadContainer, kBitRate, "C", "C",
             "mp4, mkv, webm or avi: its overhead comes off the target",
             "mp4, mkv, webm o avi: il suo sovraccarico si toglie dalla\n"
             "destinazione"),
    valueRow("--output", readOutput, Problem::UnknownOption, kBitRate | kFit, "OUT", "OUT",
             "the file to write; its extension names the container",
             "il file da scrivere; la sua estensione indica il contenitore", kFit),
    valueRow("--margin", into<&Options::marginPercent, margin>, Problem::BadMargin, kBitRate | kCheck | kFit, "PCT",
             "PCT",
             "per cent of the target kept free for the encoder's miss;\n"
             "2 for mp4 and mkv, 3 for webm and avi, 0 without a container",
             "percentuale della destinazione lasciata libera per lo\n"
             "scarto dell'encoder; 2 per mp4 e mkv, 3 per webm e avi, 0\n"
             "senza contenitore"),
    valueRow("--frame", readFrame, Problem::BadFrame, kBitRate | kFit, "WxH", "LxA",
             "the frame size, for bits per pixel (1280x720)",
             "la dimensione del fotogramma, per i bit per pixel (1280x720)"),
    valueRow("--fps", into<&Options::fps, frameRate>, Problem::BadFps, kBitRate | kFit, "R", "R",
             "the frame rate (25, 29.97, 30000/1001)",
             "la frequenza dei fotogrammi (25, 29.97, 30000/1001)"),
    switchRow("--ffmpeg", Takes::Nothing, &Options::ffmpeg, kBitRate,
              "print the two-pass FFmpeg commands, quoted for sh",
              "stampa i comandi FFmpeg a due passi, quotati per sh"),
    valueRow("--codec", readCodec, Problem::BadCodec, kFitAndFfmpeg, "C", "C",
             "x264, x265, vp9, av1 or mpeg4 (with --ffmpeg); by default\n"
             "x264, or vp9 in webm and mpeg4 in avi",
             "x264, x265, vp9, av1 o mpeg4 (con --ffmpeg); per difetto\n"
             "x264, oppure vp9 in webm e mpeg4 in avi"),
    valueRow("--start", into<&Options::startSeconds, seconds>, Problem::BadTime, kFitAndFfmpeg, "T", "T",
             "(fit, --ffmpeg) the cut starts here: seconds (12.5) or\n"
             "[H:]MM:SS[.mmm] (1:02:03.250); 0 if not given",
             "(fit, --ffmpeg) il taglio inizia qui: secondi (12.5) oppure\n"
             "[H:]MM:SS[.mmm] (1:02:03.250); 0 se non indicato"),
    valueRow("--end", into<&Options::endSeconds, seconds>, Problem::BadTime, kFitAndFfmpeg, "T", "T",
             "(fit, --ffmpeg) the cut ends here, after --start; the\n"
             "film's end if not given",
             "(fit, --ffmpeg) il taglio finisce qui, dopo --start; la\n"
             "fine del film se non indicato",
             0, true),
    valueRow("--duration", into<&Options::durationSeconds, cutLength>, Problem::BadDuration, kFitAndFfmpeg, "T",
             "T",
             "(fit, --ffmpeg) the cut lasts this long, in place of --end",
             "(fit, --ffmpeg) il taglio dura tanto, al posto di --end"),
    valueRow("--speed", into<&Options::speed, speedNamed>, Problem::BadSpeed, kFitAndFfmpeg, "SPEED", "VEL",
             "(fit, --ffmpeg) fast, medium or slow: the encoder's preset,\n"
             "slower for a better picture at the same size; medium",
             "(fit, --ffmpeg) fast, medium o slow: il preset dell'encoder,\n"
             "più lento per un'immagine migliore a parità di dimensione;\n"
             "medium"),
    switchRow("--keep-hdr", Takes::Nothing, &Options::keepHdr, kFitAndFfmpeg,
              "(fit, --ffmpeg) keep a 10-bit HDR picture where the codec\n"
              "carries it; otherwise it is made 8-bit SDR",
              "(fit, --ffmpeg) mantiene un'immagine HDR a 10 bit dove il\n"
              "codec la porta; altrimenti diventa SDR a 8 bit"),
    valueRow("--max-height", into<&Options::maxHeight, maxHeight>, Problem::BadMaxHeight, kFitAndFfmpeg, "N", "N",
             "(fit, --ffmpeg) scale the frame down so that its short side\n"
             "is at most N pixels (16 to 8192)",
             "(fit, --ffmpeg) riduce il fotogramma perché il lato corto\n"
             "sia al massimo N pixel (da 16 a 8192)"),
    valueRow("--fill", into<&Options::fillPercent, fill>, Problem::BadFill, kFit, "PCT", "PCT",
             "(fit) pass 2 runs again under this fill of the limit, 50\n"
             "to 99 (pass 2 aims at 99); 97",
             "(fit) il passo 2 si ripete sotto questo riempimento del\n"
             "limite, da 50 a 99 (il passo 2 punta a 99); 97"),
    switchRow("--no-video", Takes::Nothing, &Options::noVideo, kFit,
              "(fit) the film's audio alone, no picture",
              "(fit) solo l'audio del film, senza immagine"),
    switchRow("--force", Takes::Nothing, &Options::force, kFit,
              "(fit) replace an existing OUT",
              "(fit) sostituisce un OUT esistente"),
    switchRow("--si", Takes::Nothing, &Options::si, kBitRate,
              "the bit rate in kilobits of 1000 bits, as encoders take it,\n"
              "rounded down so that the file still fits",
              "il bit rate in kilobit da 1000 bit, come lo vogliono gli\n"
              "encoder, arrotondato per difetto perché il file ci stia"),
    switchRow("--json", Takes::Nothing, &Options::json, kEveryMode,
              "every input and result with its unit, and what was read",
              "ogni dato e risultato con la sua unità, e ciò che è stato letto"),
    switchRow("--help", Takes::NothingMore, &Options::help, kEveryMode,
              "this text",
              "questo testo"),
    switchRow("--version", Takes::NothingMore, &Options::version, kEveryMode,
              "the version",
              "la versione"),
};
// Gathered takes its size from this, so a new row gets its slot without further change.
constexpr std::size_t kOptionCount = std::size(kOptions);

// Works by the distance from the table's start, so the row must be an element of kOptions itself;
// a copy of a row would give a meaningless index.
std::size_t indexOf(const OptionRow& row) { return static_cast<std::size_t>(&row - kOptions); }

// Names must match in full, dashes included; there are no abbreviations. The result is null for an
// unknown name and otherwise points into the table, as indexOf() requires.
const OptionRow* optionNamed(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

// ---------------------------------------------------------------- reading

// What the command line gave of each row, by its index in the table.
struct Given {
    // Also set for switches, whose list of values stays empty.
    bool given = false;
    // Does not move when the option is repeated. checkCombination() uses it to name two options
    // that exclude each other in the order typed.
    std::size_t firstAt = 0;                 // the argument that first named it
    // Views into the caller's arguments, not copies, so that text must last until the values have
    // been read.
    std::vector<std::string_view> values;    // every value, in order
};
using Gathered = std::array<Given, kOptionCount>;

// The function matters only for Mode::Compute. 'check' and 'fit' leave it at the bit rate, so the
// mode has to be looked at first.
unsigned modeBitOf(Mode mode, Function function) {
    switch (mode) {
        case Mode::Check: return kCheck;
        case Mode::Fit: return kFit;
        case Mode::Compute: break;
    }
    return function == Function::FileSize ? kFileSize : kBitRate;
}

// An option given where it is not taken, the first in the table's order.
// The bit rate's --ffmpeg options wait for the values: --codec implies it.
std::optional<Usage> misplaced(unsigned mode, const Gathered& gathered) {
    for (const OptionRow& row : kOptions) {
        if (!gathered[indexOf(row)].given || (row.modes & mode) != 0) continue;
        // For example, --start without --ffmpeg passes here, since a --codec not yet read may
        // still turn the commands on. checkValues() refuses it if nothing did.
        if (mode == kBitRate && (row.modes & kWithFfmpeg) != 0) continue;
        const std::string name(row.name);
        if (mode == kFit) return Usage{Problem::NotForFit, name};
        if (mode == kCheck) return Usage{Problem::NotForCheck, name};
        // Tells options that belong to 'fit' alone from those that another computation takes.
        // --fill with the bit rate is "only for fit"; --size with 'size' has the bit rate's bit
        // and so gets the message for the file size.
        if ((row.modes & (kComputes | kWithFfmpeg)) == 0) return Usage{Problem::OnlyForFit, name};
        return Usage{mode == kFileSize ? Problem::NotForFileSize : Problem::NotForBitRate, name};
    }
    return std::nullopt;
}

// Relies on which rows carry requiredIn: --rate for the file size, --size or --disc for 'check',
// and for 'fit' that pair and --output. orNext tells the last two apart. Another required row
// would need its own case here.
Problem missingProblem(unsigned mode, const OptionRow& row) {
    if (mode == kFileSize) return Problem::RateMissing;
    if (mode == kCheck) return Problem::CheckNeedsTarget;
    return row.orNext ? Problem::FitNeedsTarget : Problem::FitNeedsOutput;
}

// What goes with what: options of other modes, options a mode needs, and
// options that go one without the other.
std::optional<Usage> checkCombination(unsigned mode, const Gathered& gathered) {
    // Comes first, so an option of another mode is reported before one that is missing.
    if (auto usage = misplaced(mode, gathered)) return usage;
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptions[i];
        if ((row.requiredIn & mode) == 0) continue;
        // orNext lets the following row stand in: --disc meets the need for --size. Such pairs
        // must stay next to each other in the table, and the last row must not carry orNext, as i
        // + 1 would run past the end.
        const bool given = gathered[i].given || (row.orNext && gathered[i + 1].given);
        if (!given) return Usage{missingProblem(mode, row), {}};
    }
    for (std::size_t i = 0; i + 1 < kOptionCount; ++i) {
        // The same orNext pairs also exclude each other: --size with --disc, and --end with
        // --duration.
        if (!kOptions[i].orNext || !gathered[i].given || !gathered[i + 1].given) continue;
        // Named in the order given.
        const bool firstFirst = gathered[i].firstAt < gathered[i + 1].firstAt;
        const OptionRow& first = kOptions[firstFirst ? i : i + 1];
        const OptionRow& second = kOptions[firstFirst ? i + 1 : i];
        // The option typed later is the one complained about. For "--disc dvd --size 5MB" firstAt
        // is lower for --disc, so --size is named first and --disc as the one it clashes with.
        return Usage{Problem::Exclusive, std::string(second.name), std::string(first.name)};
    }
    return std::nullopt;
}

// Every value into its place, in the table's order; the last value of an
// option counts, each of one that repeats.
std::variant<std::monostate, Usage, BadValue> readValues(const Gathered& gathered, Options& options) {
    // Walking the table and not the command line makes the result independent of the order typed,
    // and gives readers that depend on earlier ones a fixed order.
    for (const OptionRow& row : kOptions) {
        const Given& given = gathered[indexOf(row)];
        if (row.takes != Takes::Value || given.values.empty()) continue;
        // "--length 90 --length 100" reads 100 alone; the 90 is not even checked. --audio is the
        // row that repeats, and there each value reaches the reader.
        const std::span<const std::string_view> values =
            row.repeats ? std::span<const std::string_view>(given.values) : std::span(given.values).last(1);
        for (std::string_view value : values) {
            const Read failed = row.read(row, value, options);
            if (!failed) continue;
            // A BadValue already names the option and value, so it goes up unchanged. A plain
            // Problem gets both added here. The first failure ends the reading.
            if (const auto* bad = std::get_if<BadValue>(&*failed)) return *bad;
            return Usage{std::get<Problem>(*failed), std::string(value), std::string(row.name)};
        }
    }
    return std::monostate{};
}

// Must agree with holds(): each default chosen here is a codec that its container accepts, so
// leaving out --codec cannot end in CodecNotInContainer.
Codec defaultCodec(fit::Container container) {
    switch (container) {
        case fit::Container::Webm: return Codec::Vp9;
        case fit::Container::Avi: return Codec::Mpeg4;
        default: return Codec::X264;
    }
}

// WebM holds VP8, VP9 and AV1 only; AVI has no way to store x265, VP9 or AV1
// that players read.
bool holds(fit::Container container, Codec codec) {
    if (container == fit::Container::Webm) return codec == Codec::Vp9 || codec == Codec::Av1;
    if (container == fit::Container::Avi) return codec == Codec::Mpeg4 || codec == Codec::X264;
    return true;
}

// The name must be one of the table's, as the lookup is not tested for null. The last value is
// also the one readValues() used for an option that does not repeat.
std::string_view lastValue(const Gathered& gathered, std::string_view name) {
    const Given& given = gathered[indexOf(*optionNamed(name))];
    return given.values.empty() ? std::string_view() : given.values.back();
}

// What the values say together, once read.
std::optional<Usage> checkValues(unsigned mode, const Gathered& gathered, Options& options) {
    // The file size has no target to fill in. A disc of -1 means that readSize() or readDisc() has
    // already set the bytes and the capacity.
    if (mode != kFileSize && options.request.disc >= 0) {
        // A set of the window's, given or the 650 MB it starts with.
        options.request.capacity = engine::kDiscSets[static_cast<std::size_t>(options.request.disc)].capacity;
        // Undoes the division made for sizes: the set's capacity is in the window's kilobits, and
        // times 128 it is bytes.
        options.targetBytes = engine::numberOfText(options.request.capacity) * kBytesPerKilobit;
    }
    // Settles what misplaced() put off. By now --ffmpeg or a --codec has set the switch if it was
    // given. Rows that carry the bit rate's own bit are left out, as they need no FFmpeg commands.
    if (mode == kBitRate && !options.ffmpeg)
        for (const OptionRow& row : kOptions)
            if (gathered[indexOf(row)].given && (row.modes & (kBitRate | kWithFfmpeg)) == kWithFfmpeg)
                return Usage{Problem::NeedsFfmpeg, std::string(row.name)};
    // Without --start the cut begins at 0, so "--end 0" is refused too, as is an end equal to the
    // start. The cut is therefore never empty.
    if (options.endSeconds && !(*options.endSeconds > options.startSeconds.value_or(0)))
        return Usage{Problem::EndNotAfterStart, std::string(lastValue(gathered, "--end"))};
    // Tested before the general case below, so that 'fit' names the output file whose extension
    // gave no container.
    if (options.mode == Mode::Fit && !options.container)
        return Usage{Problem::FitOutputNotAFilm, options.output.value_or("")};
    // Outside these two cases no codec is chosen and the container may stay unknown. Past this
    // block both are set and go together.
    if (options.ffmpeg || options.mode == Mode::Fit) {
        if (!options.container) return Usage{Problem::NoContainer, {}};
        // The default depends on the container, so it can be filled in only once that is known,
        // and before holds() needs it.
        if (!options.codec) options.codec = defaultCodec(*options.container);
        if (!holds(*options.container, *options.codec))
            return Usage{Problem::CodecNotInContainer, std::string(codecName(*options.codec)) + " " +
                                                           std::string(fit::containerName(*options.container))};
    }
    return std::nullopt;
}

}  // namespace

// The table lasts as long as the program, so the span and the rows' addresses stay valid for
// callers.
std::span<const OptionRow> optionTable() { return kOptions; }

// The same spellings that codecNamed() reads. The views are of string literals and do not expire.
std::string_view codecName(Codec codec) {
    switch (codec) {
        case Codec::X264: return "x264";
        case Codec::X265: return "x265";
        case Codec::Vp9: return "vp9";
        case Codec::Av1: return "av1";
        case Codec::Mpeg4: return "mpeg4";
    }
    // Reached only by a value that is none of the enumerators; each of those returns above.
    return "x264";
}

// Works in two steps: the loop collects options and values with no look at what the values say,
// then they are checked together and read in the table's order. This way a mode's rules and the
// readers do not depend on the order typed. The first error found is returned in place of the
// options.
std::variant<Options, Usage, BadValue> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    Function function = Function::BitRate;
    Gathered gathered;
    // Keeps the position of the first mention only, however often the option comes again.
    const auto note = [&](const OptionRow& row, std::size_t at) {
        Given& given = gathered[indexOf(row)];
        if (!given.given) given.firstAt = at;
        given.given = true;
    };
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A mode word counts only as the very first argument; without one the bit rate is
        // computed. In "check fit" the second word is therefore the name of the file to check.
        if (i == 0 && (arg == "bitrate" || arg == "size" || arg == "check" || arg == "fit")) {
            function = arg == "size" ? Function::FileSize : Function::BitRate;
            if (arg == "check") options.mode = Mode::Check;
            if (arg == "fit") options.mode = Mode::Fit;
            continue;
        }
        // The file to check or fit: the one argument that is not an option
        // ("--" first for a name that starts with a dash).
        const bool positional = endOfOptions || !arg.starts_with("-") || arg == "-";
        // Takes the first such argument only. A second one goes on to be refused as unexpected.
        // Values of options do not get here, as they are consumed together with their option.
        if (options.mode != Mode::Compute && positional && !options.film) {
            options.film = std::string(arg);
            continue;
        }
        if (endOfOptions) {
            // After "--" and the file nothing more is accepted. The name is cut at '=' so that
            // "--size=5MB" is still recognised and gets the message about an option after the end.
            const bool anOption = arg.starts_with("--") && optionNamed(arg.substr(0, arg.find('=')));
            return Usage{anOption ? Problem::OptionAfterEnd : Problem::UnexpectedArgument, std::string(arg)};
        }
        // Only modes that take a file know "--". For a computation it goes on to the lookup below
        // and is refused as an unknown option.
        if (arg == "--" && options.mode != Mode::Compute) {
            endOfOptions = true;
            continue;
        }
        // An option that takes nothing, as it is written; a switch of 'fit'
        // alone is no option elsewhere.
        if (const OptionRow* row = optionNamed(arg);
            row && row->takes != Takes::Value && (row->modes != kFit || options.mode == Mode::Fit)) {
            options.*(row->sets) = true;
            // Help and version answer at once: later arguments are not looked at, and values
            // collected so far are not checked, so "--size junk --help" still shows the help.
            if (row->takes == Takes::NothingMore) return options;
            // Switches are noted as well, because misplaced() must see one given in the wrong
            // mode.
            note(*row, i);
            continue;
        }
        if (!arg.starts_with("--")) return Usage{Problem::UnexpectedArgument, std::string(arg)};

        // "--option value" or "--option=value"
        std::string_view option = arg;
        std::optional<std::string_view> value;
        // Only the first '=' separates, so a value may contain more of them: "--output=a=b.mp4"
        // names the file "a=b.mp4". "--output=" gives an empty value, which is not the same as
        // none.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            option = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const OptionRow* row = optionNamed(option);
        // Also catches a switch written with a value: "--json=1" finds its row, but that row takes
        // none.
        if (!row || row->takes != Takes::Value) return Usage{Problem::UnknownOption, std::string(arg)};
        // Remembers the option's own position, as i moves on to the value below.
        const std::size_t at = i;
        if (!value) {
            if (i + 1 == args.size()) return Usage{Problem::MissingValue, std::string(option)};
            // The next argument is the value whatever it looks like: "--output --json" writes to a
            // file named "--json". Moving i on keeps the loop from reading it again.
            value = args[++i];
        }
        note(*row, at);
        gathered[indexOf(*row)].values.push_back(*value);
    }
    // --film does not count here: its value is only collected so far, and these modes do not take
    // that option.
    if (options.mode == Mode::Check && !options.film) return Usage{Problem::CheckNeedsFile, {}};
    if (options.mode == Mode::Fit && !options.film) return Usage{Problem::FitNeedsFile, {}};

    const unsigned mode = modeBitOf(options.mode, function);
    // Before any value is read, so an option in the wrong mode is reported ahead of a bad value,
    // and the readers see only options that may belong to this mode.
    if (auto usage = checkCombination(mode, gathered)) return *usage;
    options.request.function = function;
    auto read = readValues(gathered, options);
    if (auto* usage = std::get_if<Usage>(&read)) return *usage;
    if (auto* bad = std::get_if<BadValue>(&read)) return *bad;
    // Has to come last: it compares values with each other and fills in the target of a disc set
    // and the codec, for which all readers must have run.
    if (auto usage = checkValues(mode, gathered, options)) return *usage;
    return options;
}

}  // namespace velorata_calc
