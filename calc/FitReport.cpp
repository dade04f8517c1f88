// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FitReport.h"

#include "FfmpegArguments.h"
#include "Report.h"
#include "velorata/json.h"

namespace velorata_calc {

namespace {

using engine::jsonString;

std::string boolean(bool value) { return value ? "true" : "false"; }

std::string kindName(StreamKind kind) {
    switch (kind) {
        case StreamKind::Video: return "video";
        case StreamKind::Audio: return "audio";
        case StreamKind::Subtitle: return "subtitle";
        case StreamKind::Cover: return "cover";
        case StreamKind::Attachment: return "attachment";
        case StreamKind::Other: return "other";
    }
    return "other";
}

std::string methodName(FrameMethod method) {
    switch (method) {
        case FrameMethod::Source: return "source";
        case FrameMethod::BitsPerPixel: return "bits-per-pixel";
        case FrameMethod::Measured: return "ssim";
        case FrameMethod::Given: return "given";
    }
    return "source";
}

std::string subtitleCodec(const SubtitlePlan& s) {
    switch (s.action) {
        case SubtitleAction::Copy: return s.sourceCodec;
        case SubtitleAction::ToSubrip: return "subrip";
        case SubtitleAction::ToMovText: return "mov_text";
        case SubtitleAction::ToWebVtt: return "webvtt";
    }
    return s.sourceCodec;
}

std::string audioCodecOf(const AudioPlan& a) { return a.copy ? a.sourceCodec : audioEncoderName(a.codec); }

std::string videoJson(const FitRecord& r) {
    if (!r.plan.video) return "null";
    const VideoPlan& v = *r.plan.video;
    std::string candidates;
    for (const MeasuredFrame& m : r.measured)
        candidates += std::string(candidates.empty() ? "" : ", ") + "{\"width\": " + std::to_string(m.frame.width) +
                      ", \"height\": " + std::to_string(m.frame.height) + ", \"ssim\": " + fixed(m.ssim, 5) + "}";
    const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
    // A copy is the film's own frame.
    const FrameSize frame = v.copy ? v.coded : v.frame;
    return "{\"codec\": " + jsonString(v.copy ? std::string("copy") : std::string(videoCodec(v.codec).name)) +
           ", \"kbits\": " + fixed(r.kbits, 3) + ", \"kbits_unit\": \"kilobits of 1000 bits per second\"" +
           ", \"width\": " + std::to_string(frame.width) + ", \"height\": " + std::to_string(frame.height) +
           ", \"sar\": " + jsonString(std::to_string(v.sarNum) + ":" + std::to_string(v.sarDen)) +
           ", \"source_width\": " + std::to_string(v.shown.width) +
           ", \"source_height\": " + std::to_string(v.shown.height) + ", \"rotation\": " + std::to_string(v.rotation) +
           ", \"scaled\": " + boolean(v.scaled && !v.copy) +
           ", \"frame_rate\": {\"variable\": " + boolean(v.variableFrameRate && !v.fpsCap) +
           ", \"mean\": " + fixed(fps, 3) + "}" + ", \"fps\": " + fixed(fps, 3) +
           ", \"frames_in\": " + std::to_string(v.frames) + ", \"frames_out\": " + std::to_string(r.framesOut) +
           ", \"pixel_format\": " + jsonString(v.copy ? v.sourcePixelFormat : v.pixelFormat) + ", \"tone_mapped\": " + boolean(v.toneMap && !v.copy) +
           ", \"hdr_kept\": " + boolean(v.hdrKept) +
           ", \"bits_per_pixel\": " +
           fixed(engine::fit::bitsPerPixel(r.kbits, v.frame.width, v.frame.height, fps).value_or(0), 4) +
           ", \"bits_per_pixel_floor\": " + fixed(v.floor, 3) + ", \"capped_at_film_rate\": " + boolean(v.capped) +
           ", \"frame_choice\": {\"method\": " + jsonString(methodName(v.method)) + ", \"candidates\": [" + candidates +
           "]}}";
}

std::string audioJson(const EncodePlan& plan) {
    std::string json;
    for (const AudioPlan& a : plan.audio)
        json += std::string(json.empty() ? "" : ", ") + "{\"stream\": " + std::to_string(a.stream) +
                ", \"codec\": " + jsonString(audioCodecOf(a)) + ", \"kbits\": " + fixed(a.kbits, 3) +
                ", \"copied\": " + boolean(a.copy) + ", \"lowered\": " + boolean(a.lowered) +
                ", \"mono\": " + boolean(a.mono) + ", \"language\": " + jsonString(a.language) +
                ", \"title\": " + jsonString(a.title) + "}";
    return "[" + json + "]";
}

std::string othersJson(const EncodePlan& plan) {
    std::string subtitles, dropped;
    for (const SubtitlePlan& s : plan.subtitles)
        subtitles += std::string(subtitles.empty() ? "" : ", ") + "{\"stream\": " + std::to_string(s.stream) +
                     ", \"codec\": " + jsonString(subtitleCodec(s)) + ", \"from\": " + jsonString(s.sourceCodec) +
                     ", \"language\": " + jsonString(s.language) + "}";
    for (const DroppedStream& d : plan.dropped)
        dropped += std::string(dropped.empty() ? "" : ", ") + "{\"stream\": " +
                   (d.stream >= 0 ? std::to_string(d.stream) : std::string("null")) +
                   ", \"kind\": " + jsonString(kindName(d.kind)) + ", \"codec\": " + jsonString(d.codec) +
                   ", \"why\": " + jsonString(d.why) + "}";
    return ", \"subtitles\": [" + subtitles + "], \"kept\": {\"covers\": " + std::to_string(plan.covers.size()) +
           ", \"attachments\": " + std::to_string(plan.attachments.size()) +
           ", \"chapters\": " + std::to_string(plan.chapters) + ", \"tags\": " + boolean(plan.tags) +
           "}, \"dropped\": [" + dropped + "]";
}

std::string streamName(const DroppedStream& d) {
    if (d.stream < 0) return d.codec;
    return "stream " + std::to_string(d.stream) + ", " + kindName(d.kind) + " " + d.codec;
}

}  // namespace

std::string attemptsJson(const std::vector<Attempt>& attempts) {
    std::string json;
    for (const Attempt& a : attempts)
        json += std::string(json.empty() ? "" : ", ") + "{\"pass\": " + jsonString(a.pass) +
                ", \"kbits\": " + fixed(a.kbits, 0) +
                ", \"bytes\": " + (a.bytes ? fixed(*a.bytes, 0) : std::string("null")) +
                ", \"result\": " + jsonString(a.result) + "}";
    return "[" + json + "]";
}

std::string fitJson(const FitRecord& r) {
    const EncodePlan& p = r.plan;
    int pass2 = 0;
    for (const Attempt& a : r.attempts) pass2 += a.pass == "2";
    std::string cut = "null";
    if (p.cut) cut = "{\"start\": " + fixed(p.start, 3) + ", \"end\": " + fixed(p.start + p.seconds, 3) + "}";
    return "{\"event\": \"result\", \"output\": " + jsonString(r.output) + ", \"bytes\": " + fixed(r.bytes, 0) +
           ", \"target_bytes\": " + fixed(p.targetBytes, 0) + ", \"fill_percent\": " + fixed(100 * r.bytes / p.targetBytes, 3) +
           ", \"fill_reached\": " + boolean(r.bytes >= p.fill * p.targetBytes) +
           ", \"copied\": " + boolean(p.copyAll) + ", \"container\": " +
           jsonString(engine::fit::containerName(p.container)) + ", \"seconds_out\": " + fixed(r.secondsOut, 3) +
           ", \"cut\": " + cut + ", \"video\": " + videoJson(r) + ", \"audio\": " + audioJson(p) + othersJson(p) +
           ", \"pass1_runs\": " + std::to_string(r.pass1Runs) + ", \"pass2_runs\": " + std::to_string(pass2) +
           ", \"runs\": " + attemptsJson(r.attempts) + ", \"seconds\": " + fixed(r.seconds, 2) + "}\n";
}

std::string fitText(Language language, const FitRecord& r) {
    const EncodePlan& p = r.plan;
    std::string text = say(language, Text::FitBytes,
                           {shownName(r.output), fixed(r.bytes, 0), fixed(100 * r.bytes / p.targetBytes, 2),
                            fixed(p.targetBytes, 0)});
    if (p.cut) text += say(language, Text::FitCut, {fixed(p.start, 3), fixed(p.start + p.seconds, 3)});
    if (p.copyAll) text += textOf(language, Text::FitCopied);
    if (p.video && !p.copyAll) {
        const VideoPlan& v = *p.video;
        const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
        const std::string rate = v.variableFrameRate && !v.fpsCap ? say(language, Text::FitVariableRate, {fixed(fps, 3)})
                                                                  : fixed(fps, 3);
        const double bpp = engine::fit::bitsPerPixel(r.kbits, v.frame.width, v.frame.height, fps).value_or(0);
        std::string kbits = kbitsArgument(r.kbits);
        kbits.pop_back();  // the "k"
        text += say(language, Text::FitVideo,
                    {videoCodec(v.codec).name, kbits,
                     std::to_string(v.frame.width) + "x" + std::to_string(v.frame.height), rate, fixed(bpp, 3)});
        if (v.method == FrameMethod::Measured) {
            std::string scores;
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
    if (!p.video) text += textOf(language, Text::FitAudioAlone);
    for (std::size_t i = 0; i < p.audio.size(); ++i) {
        const AudioPlan& a = p.audio[i];
        text += "audio " + std::to_string(i + 1) + ": " + audioCodecOf(a) + ", " + fixed(a.kbits, a.copy ? 1 : 0) +
                " kbit/s" + (a.mono ? ", mono" : "") + (a.language.empty() ? "" : ", " + a.language) +
                std::string(textOf(language, a.copy ? Text::FitAudioCopied : Text::FitAudioEncoded));
        if (a.lowered) text += say(language, Text::FitAudioLowered, {fixed(a.filmKbits, 0)});
        text += "\n";
    }
    if (p.audio.empty()) text += textOf(language, Text::FitNoAudio);
    std::string kept;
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
    if (pass2 > 0) text += say(language, pass2 == 1 ? Text::FitPassesOnce : Text::FitPasses, {std::to_string(pass2)});
    text += say(language, Text::FitTime, {fixed(r.seconds, 1)});
    return text;
}

}  // namespace velorata_calc
