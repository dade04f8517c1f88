// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Report.h"

#include "velorata/json.h"

#include <cmath>
#include <cstdio>

namespace velorata_calc {

namespace {

using engine::calc::Function;
using engine::calc::Outcome;
using engine::jsonString;

constexpr const char* kMinutes = "minutes";
constexpr const char* kKilobits = "kilobits of 1024 bits";
// The two kilobit units must not be mixed: 1000 kilobits of 1024 bits are 1024 kilobits of 1000
// bits.
constexpr const char* kKilobitsPerSecond = "kilobits of 1024 bits per second";
constexpr const char* kSiKilobitsPerSecond = "kilobits of 1000 bits per second";
constexpr const char* kKilobytesPerSecond = "kilobytes of 1024 bytes per second";
constexpr const char* kMegabytes = "megabytes of 1048576 bytes";

// A register text's number as JSON, or null for a text that is not a number.
std::string numberOf(const std::string& text) {
    // The exception ends here, so one unreadable input becomes null and the rest of the report is
    // still written.
    try {
        return engine::calc::exactText(engine::numberOfText(text));
    } catch (const engine::Exception&) {
        return "null";
    }
}

// A floored text is already a JSON number; "Errore" and no result are null.
std::string resultNumber(const std::optional<std::string>& text) {
    // The point is not among the accepted characters: "-12" passes, while "12.5" gives null.
    if (!text || text->empty() || text->find_first_not_of("-0123456789") != std::string::npos) return "null";
    return *text;
}

// The text goes in quoted and the value bare, which works because numberOf() returns either a
// number or the word null.
std::string input(const std::string& text, const char* unit) {
    return "{\"text\": " + jsonString(text) + ", \"value\": " + numberOf(text) + ", \"unit\": " + jsonString(unit) + "}";
}

std::string result(const std::optional<std::string>& text, const char* unit) {
    return "{\"value\": " + resultNumber(text) + ", \"unit\": " + jsonString(unit) + "}";
}

}  // namespace

std::string fixed(double value, int digits) {
    // JSON has no infinity or NaN, so either becomes the word null, which callers can insert
    // unquoted like a number.
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::optional<double> bitsPerPixelOf(const Plan& plan, const Outcome& outcome) {
    // An assumed frame rate counts as unknown here: a figure resting on it would look measured.
    // Both sides of the frame and the SI rate are needed too.
    if (!plan.width || !plan.height || plan.fpsAssumed || !outcome.siBitRate) return std::nullopt;
    return engine::fit::bitsPerPixel(std::stod(*outcome.siBitRate), *plan.width, *plan.height, plan.fps);
}

std::string plainReport(Language language, const Options& options, const Plan& plan, const Outcome& outcome) {
    if (outcome.error) return {};
    // With --si but no SI rate in the outcome, the shown text is used instead, so the first line
    // is never missing.
    std::string text = (options.si && outcome.siBitRate ? *outcome.siBitRate : outcome.shown) + "\n";
    // A failed computation keeps its first line but gets no details, since they would explain a
    // result that does not exist.
    if (!options.details() || outcome.failed()) return text;
    if (plan.film) {
        text += "film: " + fixed(plan.film->seconds, 3) + " s";  // the same word in both languages
        if (plan.width && plan.height) text += ", " + std::to_string(*plan.width) + "x" + std::to_string(*plan.height);
        if (!plan.fpsAssumed) text += ", " + fixed(plan.fps, 3) + " fps";
        text += "\n";
    }
    // Tracks are numbered from 1 in the text. One without a source has its rate printed as it
    // stands, with no rounding and no note of where it came from.
    for (std::size_t i = 0; i < plan.audio.size(); ++i) {
        const AudioTrack& track = plan.audio[i];
        // A rate read from the film is in kilobits of 1000 bits, to a tenth.
        text += "audio " + std::to_string(i + 1) + ": " +
                (track.source ? fixed(engine::numberOfText(track.kbits), 1) : track.kbits) + " kbit/s";
        if (track.codec) text += " " + *track.codec;
        if (track.source)
            text += textOf(language, *track.source == Source::Header ? Text::AudioFromHeader : Text::AudioCounted);
        text += "\n";
    }
    if (plan.container)
        text += say(language, plan.fpsAssumed ? Text::ContainerAssumedFps : Text::Container,
                    {engine::fit::containerName(*plan.container), fixed(plan.overheadBytes, 0), fixed(plan.packets, 0)});
    if (plan.marginPercent > 0) text += say(language, Text::Margin, {fixed(plan.marginPercent, 1)});
    // Without an SI rate the line is still written, with "?" in place of the number.
    const std::string siBitRate = outcome.siBitRate.value_or("?");
    text += say(language, Text::VideoBitRate, {siBitRate, siBitRate});
    // The test is whether a value exists, not whether it is above zero, so a figure of 0 is still
    // printed.
    if (const auto bpp = bitsPerPixelOf(plan, outcome))
        text += say(language, Text::BitsPerPixelAndFrame, {fixed(*bpp, 3)});
    return text;
}

namespace {

// Whatever is not Header is called "packets", so a further Source value would need its own case
// here.
std::string sourceName(Source source) { return source == Source::Header ? "header" : "packets"; }

// What a stream of its kind adds to the figures every stream has.
std::string streamDetails(const FilmStream& s) {
    // Each piece begins with a comma, so the result can follow the last common member in
    // filmJson(); it is empty when there is nothing to add.
    std::string json;
    if (s.kind == StreamKind::Video) {
        // The aspect ratio is a string, not a quotient: 16 and 15 give "16:15", with no rounding.
        json += ", \"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
                ", \"sar\": " + jsonString(std::to_string(s.sarNum) + ":" + std::to_string(s.sarDen)) +
                ", \"rotation\": " + std::to_string(s.rotation) + ", \"pixel_format\": " + jsonString(s.pixelFormat) +
                ", \"bit_depth\": " + std::to_string(s.bitDepth) + ", \"transfer\": " + jsonString(s.transfer) +
                ", \"frames\": " + std::to_string(s.frames) +
                ", \"variable_frame_rate\": " + (s.variableFrameRate ? "true" : "false");
    }
    if (s.kind == StreamKind::Audio)
        json += ", \"channels\": " + std::to_string(s.channels) + ", \"sample_rate\": " + std::to_string(s.sampleRate);
    // An empty language or title leaves its key out altogether, unlike an unknown kbits in
    // filmJson(), which is written as null.
    if (!s.language.empty()) json += ", \"language\": " + jsonString(s.language);
    if (!s.title.empty()) json += ", \"title\": " + jsonString(s.title);
    return json;
}

std::string filmJson(const Film& film) {
    std::string json = "{\"path\": " + jsonString(film.path) + ", \"seconds\": " + fixed(film.seconds, 6) +
                       ", \"seconds_from\": " + jsonString(sourceName(film.secondsSource)) +
                       ", \"file_bytes\": " + std::to_string(film.fileBytes) +
                       ", \"packet_bytes\": " + std::to_string(film.packetBytes) +
                       ", \"packets\": " + std::to_string(film.packets) + ", \"streams\": [";
    for (std::size_t i = 0; i < film.streams.size(); ++i) {
        const FilmStream& s = film.streams[i];
        // The separator goes before each stream but the first, so the array has no trailing comma.
        // It is made a std::string because two character pointers cannot be added.
        json += std::string(i ? ", " : "") + "{\"index\": " + std::to_string(s.index) +
                ", \"kind\": " + jsonString(kindName(s.kind)) + ", \"codec\": " + jsonString(s.codec) +
                ", \"kbits\": " + (s.kbits ? fixed(*s.kbits, 3) : std::string("null")) +
                ", \"kbits_unit\": " + jsonString(kSiKilobitsPerSecond) +
                ", \"kbits_from\": " + jsonString(sourceName(s.kbitsSource)) +
                ", \"packet_bytes\": " + std::to_string(s.packetBytes) + ", \"packets\": " + std::to_string(s.packets) +
                streamDetails(s) + "}";
    }
    // Closes the streams array and then the film object; with no streams the array is simply
    // empty.
    return json + "]}";
}

}  // namespace


std::string jsonReport(const Options& options, const Plan& plan, const Outcome& outcome) {
    const bool bitRate = options.request.function == Function::BitRate;
    // After an error the result's value becomes null through resultNumber(), while "shown" below
    // still carries the outcome's text.
    const std::optional<std::string> shown =
        outcome.error ? std::nullopt : std::optional<std::string>(outcome.shown);
    std::string json = "{\n";
    json += "  \"function\": " + jsonString(bitRate ? "bitrate" : "size") + ",\n";
    json += "  \"length\": " + input(outcome.length, kMinutes) + ",\n";
    if (bitRate) {
        json += "  \"capacity\": " + input(outcome.capacity, kKilobits) + ",\n";
        json += "  \"audio\": " + input(outcome.audioRate, kKilobitsPerSecond) + ",\n";
        json += "  \"bitrate\": " + result(shown, kKilobitsPerSecond) + ",\n";
        json += "  \"bitrate_si\": " + result(outcome.siBitRate, kSiKilobitsPerSecond) + ",\n";
        // These keys are absent, not null, in a run that asks for nothing beyond the window's
        // inputs, so a reader must test for them first.
        if (options.fitting()) {
            json += "  \"target_bytes\": " + fixed(plan.targetBytes, 0) + ",\n";
            json += "  \"film\": " + (plan.film ? filmJson(*plan.film) : std::string("null")) + ",\n";
            json += "  \"audio_tracks\": [";
            for (std::size_t i = 0; i < plan.audio.size(); ++i) {
                const AudioTrack& t = plan.audio[i];
                // The source decides both unit and origin: a track read from the film's header has
                // kilobits of 1000 bits and "film, header", one without a source has kilobits of
                // 1024 bits and "command line".
                json += std::string(i ? ", " : "") + "{\"kbits\": " + numberOf(t.kbits) + ", \"unit\": " +
                        jsonString(t.source ? kSiKilobitsPerSecond : kKilobitsPerSecond) + ", \"from\": " +
                        jsonString(t.source ? "film, " + sourceName(*t.source) : std::string("command line")) + "}";
            }
            json += "],\n";
            json += "  \"container\": " + (plan.container ? jsonString(engine::fit::containerName(*plan.container)) : std::string("null")) + ",\n";
            json += "  \"packets\": " + fixed(plan.packets, 0) + ",\n";
            json += "  \"overhead_bytes\": " + fixed(plan.overheadBytes, 0) + ",\n";
            json += "  \"margin_percent\": " + fixed(plan.marginPercent, 3) + ",\n";
            json += "  \"frame\": " + (plan.width && plan.height ? "{\"width\": " + std::to_string(*plan.width) + ", \"height\": " + std::to_string(*plan.height) + "}" : std::string("null")) + ",\n";
            // An assumed rate is reported as null although plan.fps holds a number, which keeps a
            // guess from passing for a known value.
            json += "  \"fps\": " + (plan.fpsAssumed ? std::string("null") : fixed(plan.fps, 6)) + ",\n";
            const auto bpp = bitsPerPixelOf(plan, outcome);
            json += "  \"bits_per_pixel\": " + (bpp ? fixed(*bpp, 6) : std::string("null")) + ",\n";
        }
    } else {
        json += "  \"rate\": " + input(outcome.rate, kKilobitsPerSecond) + ",\n";
        // Audio is in kilobytes per second here but in kilobits per second in the bit rate branch,
        // so the same key must be read together with its unit.
        json += "  \"audio\": " + input(outcome.audioRate, kKilobytesPerSecond) + ",\n";
        json += "  \"size\": " + result(shown, kMegabytes) + ",\n";
    }
    json += "  \"shown\": " + jsonString(outcome.shown) + ",\n";
    // The last key, and so the only one without a comma after it; new keys belong above. The
    // message gets a full stop added, and null means no error.
    json += "  \"error\": " + (outcome.error ? jsonString(*outcome.error + ".") : std::string("null")) + "\n";
    return json + "}\n";
}

// correctedKbits is inserted unquoted and unchecked, so the caller must pass text that is already
// a valid JSON number; requestedKbits is formatted here.
std::string jsonCheck(const Film& film, double targetBytes, bool fits, std::optional<double> requestedKbits,
                      std::optional<std::string> correctedKbits) {
    std::string json = "{\n";
    json += "  \"function\": \"check\",\n";
    json += "  \"film\": " + filmJson(film) + ",\n";
    json += "  \"target_bytes\": " + fixed(targetBytes, 0) + ",\n";
    json += "  \"fits\": " + std::string(fits ? "true" : "false") + ",\n";
    // A file of 4500000000 bytes against a target of 4700000000 gives 95.745; above 100 the file
    // is larger than the target. A target of zero divides to infinity or NaN, which fixed() turns
    // into null.
    json += "  \"fill_percent\": " + fixed(100.0 * static_cast<double>(film.fileBytes) / targetBytes, 3) + ",\n";
    json += "  \"requested_kbits\": " + (requestedKbits ? fixed(*requestedKbits, 3) : std::string("null")) + ",\n";
    json += "  \"pass_again_kbits\": " + (correctedKbits ? *correctedKbits : std::string("null")) + "\n";
    return json + "}\n";
}

}  // namespace velorata_calc
