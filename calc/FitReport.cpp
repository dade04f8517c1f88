// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FitReport.h"

#include "FfmpegArguments.h"
#include "Report.h"
#include "velorata/json.h"

namespace velorata_calc {

namespace {

using engine::JsonObject;
using engine::jsonArray;

// Gives the word fitJson puts under "frame_choice" for how the frame size was settled. The plain
// text doesn't use it: there the method decides which extra line is printed.
std::string methodName(FrameMethod method) {
    switch (method) {
        case FrameMethod::Source: return "source";
        case FrameMethod::BitsPerPixel: return "bits-per-pixel";
        case FrameMethod::Measured: return "ssim";
        case FrameMethod::Given: return "given";
    }
    // Reached only by a value outside the four cases above; it keeps every path returning a
    // string.
    return "source";
}

// Names the codec the track has in OUT, not in the film. A copied track keeps its source name, so
// in the JSON its "codec" and "from" are equal; a converted one shows both names.
std::string subtitleCodec(const SubtitlePlan& s) {
    switch (s.action) {
        case SubtitleAction::Copy: return s.sourceCodec;
        case SubtitleAction::ToSubrip: return "subrip";
        case SubtitleAction::ToMovText: return "mov_text";
        case SubtitleAction::ToWebVtt: return "webvtt";
    }
    return s.sourceCodec;
}

// Shared by audioJson and fitText, so both reports name a track's codec alike.
std::string audioCodecOf(const AudioPlan& a) { return a.copy ? a.sourceCodec : audioEncoderName(a.codec); }

// Returns a JSON value, not only an object: with no video in the plan it is the bare word null,
// which fitJson places under "video" as it stands.
std::string videoJson(const FitRecord& r) {
    if (!r.plan.video) return "null";
    const VideoPlan& v = *r.plan.video;
    std::vector<std::string> candidates;
    for (const MeasuredFrame& m : r.measured)
        candidates.push_back(
            JsonObject().integer("width", m.frame.width).integer("height", m.frame.height).number("ssim", m.ssim, 5).str());
    // The cap can only lower the rate: a film at 60 with a cap of 30 is reported as 30, one at 24
    // with the same cap stays 24.
    const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
    // A copy is the film's own frame.
    const FrameSize frame = v.copy ? v.coded : v.frame;
    // Worked out from the rate of the file kept and the frame and fps reported here, so the
    // figures agree with each other. When bitsPerPixel gives no value, 0 is written.
    const double bpp = engine::fit::bitsPerPixel(r.kbits, frame.width, frame.height, fps).value_or(0);
    // "scaled" and "tone_mapped" are forced to false for a copy, whatever the plan holds, since a
    // copied stream is not filtered. "variable" turns false as soon as a cap is set, even when the
    // film's own rate varies.
    return JsonObject()
        .text("codec", v.copy ? std::string_view("copy") : videoCodec(v.codec).name)
        .number("kbits", r.kbits, 3)
        .text("kbits_unit", "kilobits of 1000 bits per second")
        .integer("width", frame.width)
        .integer("height", frame.height)
        .text("sar", std::to_string(v.sarNum) + ":" + std::to_string(v.sarDen))
        .integer("source_width", v.shown.width)
        .integer("source_height", v.shown.height)
        .integer("rotation", v.rotation)
        .boolean("scaled", v.scaled && !v.copy)
        .json("frame_rate", JsonObject().boolean("variable", v.variableFrameRate && !v.fpsCap).number("mean", fps, 3).str())
        .number("fps", fps, 3)
        .integer("frames_in", static_cast<long long>(v.frames))
        .integer("frames_out", static_cast<long long>(r.framesOut))
        .text("pixel_format", v.copy ? v.sourcePixelFormat : v.pixelFormat)
        .boolean("tone_mapped", v.toneMap && !v.copy)
        .boolean("hdr_kept", v.hdrKept)
        .number("bits_per_pixel", bpp, 4)
        .number("bits_per_pixel_floor", v.floor, 3)
        .boolean("capped_at_film_rate", v.capped)
        .json("frame_choice", JsonObject().text("method", methodName(v.method)).json("candidates", jsonArray(candidates)).str())
        .str();
}

std::string audioJson(const EncodePlan& plan) {
    std::vector<std::string> tracks;
    // "stream" is the plan's stream number, whereas fitText numbers the tracks 1, 2, 3 by their
    // place in the plan.
    for (const AudioPlan& a : plan.audio)
        tracks.push_back(JsonObject()
                             .integer("stream", a.stream)
                             .text("codec", audioCodecOf(a))
                             .number("kbits", a.kbits, 3)
                             .boolean("copied", a.copy)
                             .boolean("lowered", a.lowered)
                             .boolean("mono", a.mono)
                             .text("language", a.language)
                             .text("title", a.title)
                             .str());
    return jsonArray(tracks);
}

// The subtitles, what else is kept, and what is dropped, onto `o`.
void addOthers(JsonObject& o, const EncodePlan& plan) {
    std::vector<std::string> subtitles, dropped;
    for (const SubtitlePlan& s : plan.subtitles)
        subtitles.push_back(JsonObject()
                                .integer("stream", s.stream)
                                .text("codec", subtitleCodec(s))
                                .text("from", s.sourceCodec)
                                .text("language", s.language)
                                .str());
    for (const DroppedStream& d : plan.dropped) {
        JsonObject one;
        // A negative number marks an entry that has no stream of its own. The key is still
        // written, as null, so a reader finds it in every entry.
        if (d.stream >= 0) one.integer("stream", d.stream);
        else one.null("stream");
        dropped.push_back(one.text("kind", kindName(d.kind)).text("codec", d.codec).text("why", d.why).str());
    }
    o.json("subtitles", jsonArray(subtitles))
        .json("kept", JsonObject()
                          .integer("covers", static_cast<long long>(plan.covers.size()))
                          .integer("attachments", static_cast<long long>(plan.attachments.size()))
                          .integer("chapters", plan.chapters)
                          .boolean("tags", plan.tags)
                          .str())
        .json("dropped", jsonArray(dropped));
}

// Stream 3 gives "stream 3, " followed by its kind and codec; an entry with a negative number is
// named by its codec text alone.
std::string streamName(const DroppedStream& d) {
    if (d.stream < 0) return d.codec;
    return "stream " + std::to_string(d.stream) + ", " + kindName(d.kind) + " " + d.codec;
}

}  // namespace

std::string attemptsJson(const std::vector<Attempt>& attempts) {
    std::vector<std::string> runs;
    for (const Attempt& a : attempts) {
        JsonObject run;
        run.text("pass", a.pass).number("kbits", a.kbits, 0);
        // Tests whether a size is present, not its value: a measured size of 0 is written as 0,
        // and only a run without a size gets null.
        if (a.bytes) run.number("bytes", *a.bytes, 0);
        else run.null("bytes");
        runs.push_back(run.text("result", a.result).str());
    }
    return jsonArray(runs);
}

std::string fitJson(const FitRecord& r) {
    const EncodePlan& p = r.plan;
    int pass2 = 0;
    // Adds 1 for each attempt whose pass is "2". Attempts marked "copy" or "audio" are listed in
    // "runs" but not counted, so "pass2_runs" can be 0 while "runs" has entries.
    for (const Attempt& a : r.attempts) pass2 += a.pass == "2";
    JsonObject o;
    // The plan's fill is a fraction of the target, while "fill_percent" is out of 100. With a
    // target of 10000000, a fill of 0.97 and 9800000 bytes, the percentage is 98 and
    // "fill_reached" is true, as 9800000 is at least 9700000. The division needs a target other
    // than zero.
    o.text("event", "result")
        .text("output", r.output)
        .number("bytes", r.bytes, 0)
        .number("target_bytes", p.targetBytes, 0)
        .number("fill_percent", 100 * r.bytes / p.targetBytes, 3)
        .boolean("fill_reached", r.bytes >= p.fill * p.targetBytes)
        .boolean("copied", p.copyAll)
        .text("container", engine::fit::containerName(p.container))
        .number("seconds_out", r.secondsOut, 3);
    // The plan holds a start and a length, the report a start and an end: start 60 with 30 seconds
    // gives an end of 90.
    if (p.cut) o.json("cut", JsonObject().number("start", p.start, 3).number("end", p.start + p.seconds, 3).str());
    else o.null("cut");
    o.json("video", videoJson(r)).json("audio", audioJson(p));
    addOthers(o, p);
    return o.integer("pass1_runs", r.pass1Runs)
               .integer("pass2_runs", pass2)
               .json("runs", attemptsJson(r.attempts))
               .number("seconds", r.seconds, 2)
               .str() +
           "\n";
}

// Builds the plain report by appending messages in a fixed order: size, cut, video, audio, what is
// kept, what is dropped, passes, time. A part that doesn't apply is mostly left out, where fitJson
// would write null or false.
std::string fitText(Language language, const FitRecord& r) {
    const EncodePlan& p = r.plan;
    std::string text = say(language, Text::FitBytes,
                           {shownName(r.output), fixed(r.bytes, 0), fixed(100 * r.bytes / p.targetBytes, 2),
                            fixed(p.targetBytes, 0)});
    if (p.cut) text += say(language, Text::FitCut, {fixed(p.start, 3), fixed(p.start + p.seconds, 3)});
    if (p.copyAll) text += textOf(language, Text::FitCopied);
    // When everything is copied, the line above stands in for the encoding details, so rate, frame
    // and bits per pixel are skipped.
    if (p.video && !p.copyAll) {
        const VideoPlan& v = *p.video;
        // The same capping as in videoJson; change both together or the two reports will disagree.
        const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
        const std::string rate = v.variableFrameRate && !v.fpsCap ? say(language, Text::FitVariableRate, {fixed(fps, 3)})
                                                                  : fixed(fps, 3);
        const double bpp = engine::fit::bitsPerPixel(r.kbits, v.frame.width, v.frame.height, fps).value_or(0);
        // Takes the rate as kbitsArgument spells it, where the JSON prints r.kbits with three
        // decimals.
        std::string kbits = kbitsArgument(r.kbits);
        kbits.pop_back();  // the "k"
        text += say(language, Text::FitVideo,
                    {videoCodec(v.codec).name, kbits,
                     std::to_string(v.frame.width) + "x" + std::to_string(v.frame.height), rate, fixed(bpp, 3)});
        // Only a measured or a bits-per-pixel choice is explained; a frame taken from the source
        // or given adds no line.
        if (v.method == FrameMethod::Measured) {
            std::string scores;
            // Joins the scores with commas, the first without one, as in "1280x720 0.9812, 960x540
            // 0.9875".
            for (const MeasuredFrame& m : r.measured)
                scores += std::string(scores.empty() ? "" : ", ") + std::to_string(m.frame.width) + "x" +
                          std::to_string(m.frame.height) + " " + fixed(m.ssim, 4);
            text += say(language, Text::FitFrameMeasured, {scores});
        } else if (v.method == FrameMethod::BitsPerPixel) {
            text += say(language, Text::FitScaled,
                        {std::to_string(v.shown.width) + "x" + std::to_string(v.shown.height), fixed(v.floor, 3)});
        }
        if (v.toneMap) text += textOf(language, Text::FitToneMapped);
        if (v.capped) text += textOf(language, Text::FitCapped);
    }
    // Stands outside the block above, so it is also printed when an audio-only file was copied
    // whole.
    if (!p.video) text += textOf(language, Text::FitAudioAlone);
    for (std::size_t i = 0; i < p.audio.size(); ++i) {
        const AudioPlan& a = p.audio[i];
        // A copied track shows one decimal and an encoded one none: 127.6 prints as 127.6 when
        // copied, 128 when encoded. The language is left out when empty.
        text += "audio " + std::to_string(i + 1) + ": " + audioCodecOf(a) + ", " + fixed(a.kbits, a.copy ? 1 : 0) +
                " kbit/s" + (a.mono ? ", mono" : "") + (a.language.empty() ? "" : ", " + a.language) +
                std::string(textOf(language, a.copy ? Text::FitAudioCopied : Text::FitAudioEncoded));
        if (a.lowered) text += say(language, Text::FitAudioLowered, {fixed(a.filmKbits, 0)});
        // Added last so that the note on a lowered rate joins the same track's text.
        text += "\n";
    }
    if (p.audio.empty()) text += textOf(language, Text::FitNoAudio);
    std::string kept;
    // Skips a count of zero and puts a comma only between entries: 2 subtitles, no covers, no
    // attachments and 12 chapters give "2 subtitles, 12 chapters". With nothing kept the string
    // stays empty and no line is printed.
    const auto keep = [&](std::size_t count, const char* what) {
        if (count) kept += std::string(kept.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    };
    keep(p.subtitles.size(), "subtitles");  // the same words in both languages, as "audio" above
    keep(p.covers.size(), "covers");
    keep(p.attachments.size(), "attachments");
    keep(static_cast<std::size_t>(p.chapters), "chapters");
    if (!kept.empty()) text += say(language, Text::FitKept, {kept});
    for (const DroppedStream& d : p.dropped) text += say(language, Text::FitDropped, {streamName(d), d.why});
    int pass2 = 0;
    for (const Attempt& a : r.attempts) pass2 += a.pass == "2";
    // A run without a second pass, such as a copy or audio alone, gets no line here; a single pass
    // has its own wording.
    if (pass2 > 0) text += say(language, pass2 == 1 ? Text::FitPassesOnce : Text::FitPasses, {std::to_string(pass2)});
    text += say(language, Text::FitTime, {fixed(r.seconds, 1)});
    return text;
}

}  // namespace velorata_calc
