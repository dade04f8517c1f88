// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// OUT's streams are numbered as they are written: the video first, then the
// audio tracks, the subtitles, the covers and the attachments. Every option
// names its output stream by that number ("-c:2"), never by kind: a cover is
// a video stream too, and "-c:v" would reach it.
#include "FfmpegArguments.h"

#include <cmath>
#include <cstdio>

namespace velorata_calc {

namespace {

namespace fit = engine::fit;
using Args = std::vector<std::string>;

// PQ and HLG to BT.709: to linear light, down to BT.709's primaries, Hable's
// curve, then BT.709's transfer in the 8-bit range players expect.
constexpr const char* kToneMap =
    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
    "zscale=t=bt709:m=bt709:r=tv";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void add(Args& args, std::initializer_list<std::string> more) { args.insert(args.end(), more); }
void add(Args& args, const Args& more) { args.insert(args.end(), more.begin(), more.end()); }

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// H.264's level from the macroblocks a frame and a second hold: the lowest
// of 4.0 (every phone), 4.2, 5.1 and 5.2 that takes the frame.
std::string h264Level(const VideoPlan& v) {
    const double blocks = std::ceil(v.frame.width / 16.0) * std::ceil(v.frame.height / 16.0);
    const double fps = v.fpsCap ? std::min(v.fps, *v.fpsCap) : v.fps;
    struct Level {
        const char* name;
        double frameBlocks, blocksPerSecond;
    };
    constexpr Level kLevels[] = {{"4.0", 8192, 245760}, {"4.2", 8704, 522240}, {"5.1", 36864, 983040}};
    for (const Level& level : kLevels)
        if (blocks <= level.frameBlocks && blocks * fps <= level.blocksPerSecond) return level.name;
    return "5.2";
}

Args passOptions(Codec codec, int pass, const std::string& log) {
    const std::string p = std::to_string(pass);
    switch (codec) {
        // FFmpeg 5's libx265 wrapper does not map -pass: x265 takes it in its own parameters.
        case Codec::X265: return {"-x265-params:0", "pass=" + p + ":stats=" + log + ".log"};
        // libvpx lets a two-pass rate drift by a quarter either way unless
        // told otherwise; a short film then misses its size by 5 to 10 %.
        case Codec::Vp9:
            return {"-undershoot-pct:0", "0", "-overshoot-pct:0", "0", "-pass:0", p, "-passlogfile:0", log};
        default: return {"-pass:0", p, "-passlogfile:0", log};
    }
}

void addColours(Args& args, const VideoPlan& v) {
    if (v.hdrKept) {
        if (!v.primaries.empty()) add(args, {"-color_primaries:0", v.primaries});
        add(args, {"-color_trc:0", v.transfer});
        if (!v.matrix.empty()) add(args, {"-colorspace:0", v.matrix});
    } else if (v.toneMap) {
        add(args, {"-color_primaries:0", "bt709", "-color_trc:0", "bt709", "-colorspace:0", "bt709"});
    }
}

void addVideo(Args& args, const EncodePlan& plan, Pass pass, const std::string& log) {
    const VideoPlan& v = *plan.video;
    const ContainerRow& container = containerRow(plan.container);
    add(args, {"-map", "0:" + std::to_string(v.stream)});
    if (v.copy) {
        add(args, {"-c:0", "copy"});
        // Apple's players take HEVC in MP4 only as hvc1.
        if (plan.container == fit::Container::Mp4 && v.sourceCodec == "hevc") add(args, {"-tag:0", "hvc1"});
        return;
    }
    const VideoCodecRow& codec = videoCodec(v.codec);
    add(args, {"-c:0", std::string(codec.encoder)});
    for (std::size_t i = 0; i + 1 < codec.speed[static_cast<int>(v.speed)].size(); i += 2)
        add(args, {codec.speed[static_cast<int>(v.speed)][i] + ":0", codec.speed[static_cast<int>(v.speed)][i + 1]});
    if (const std::string filter = videoFilter(v); !filter.empty()) add(args, {"-filter:0", filter});
    add(args, {"-pix_fmt:0", v.pixelFormat});
    if (codec.profileAndLevel) add(args, {"-profile:0", "high"});
    // A frame not known (commands printed without a film) takes no level.
    if (codec.profileAndLevel && v.frame.width > 0) add(args, {"-level:0", h264Level(v)});
    if (v.codec == Codec::Vp9 && v.hdrKept) add(args, {"-profile:0", "2"});
    if (v.codec == Codec::X265 && plan.container == fit::Container::Mp4) add(args, {"-tag:0", "hvc1"});
    if (v.codec == Codec::Mpeg4 && plan.container == fit::Container::Avi) add(args, {"-tag:0", "XVID"});
    addColours(args, v);
    // Frames keep their own times: a variable rate stays variable.
    if (container.variableFrameRate && !v.fpsCap) add(args, {"-fps_mode:0", "passthrough"});
    add(args, {"-b:0", kbitsArgument(v.kbits)});
    add(args, passOptions(v.codec, pass == Pass::First ? 1 : 2, log));
}

// MP4 writes no track title: its handler's name is what players show.
void addTitle(Args& args, const EncodePlan& plan, const std::string& s, const std::string& title) {
    if (!title.empty() && containerRow(plan.container).titlesAsHandlerNames)
        add(args, {"-metadata:s:" + s, "handler_name=" + title});
}

void addAudio(Args& args, const EncodePlan& plan, int& n) {
    for (const AudioPlan& a : plan.audio) {
        const std::string s = std::to_string(n++);
        add(args, {"-map", "0:" + std::to_string(a.stream)});
        addTitle(args, plan, s, a.title);
        if (a.copy) {
            add(args, {"-c:" + s, "copy"});
            continue;
        }
        add(args, {"-c:" + s, audioEncoderName(a.codec), "-b:" + s, kbitsArgument(a.kbits)});
        if (a.mono) add(args, {"-ac:" + s, "1"});
        else if (a.codec == fit::AudioCodec::Mp3 && a.channels > 2) add(args, {"-ac:" + s, "2"});
        // Opus is variable by default and overshoots "128k" by up to a tenth.
        if (a.codec == fit::AudioCodec::Opus) add(args, {"-vbr:" + s, "off"});
        // libopus takes more than two channels in Vorbis's layouts only
        // (5.1, not the 5.1(side) of AC-3 and DTS).
        if (a.codec == fit::AudioCodec::Opus && a.channels > 2 && !a.mono)
            add(args, {"-mapping_family:" + s, "1", "-filter:" + s, "aformat=channel_layouts=7.1|5.1|stereo"});
    }
}

void addOthers(Args& args, const EncodePlan& plan, const PassFiles& files, int& n) {
    for (const SubtitlePlan& sub : plan.subtitles) {
        const std::string s = std::to_string(n++);
        const char* codec = sub.action == SubtitleAction::ToMovText  ? "mov_text"
                            : sub.action == SubtitleAction::ToWebVtt ? "webvtt"
                            : sub.action == SubtitleAction::ToSubrip ? "srt"
                                                                     : "copy";
        add(args, {"-map", "0:" + std::to_string(sub.stream), "-c:" + s, codec});
        addTitle(args, plan, s, sub.title);
    }
    const bool asFiles = containerRow(plan.container).coversAsFiles;
    if (!asFiles)
        for (int cover : plan.covers) {
            const std::string s = std::to_string(n++);
            add(args, {"-map", "0:" + std::to_string(cover), "-c:" + s, "copy", "-disposition:" + s, "attached_pic"});
        }
    for (int attachment : plan.attachments) {
        const std::string s = std::to_string(n++);
        add(args, {"-map", "0:" + std::to_string(attachment), "-c:" + s, "copy"});
    }
    // Attached files come after every mapped stream, the attachments' too.
    std::size_t t = plan.attachments.size();
    if (asFiles)
        for (const std::string& file : files.coverFiles) {
            const bool png = file.ends_with(".png");
            add(args, {"-attach", file, "-metadata:s:t:" + std::to_string(t++),
                       std::string("mimetype=") + (png ? "image/png" : "image/jpeg")});
        }
    if (plan.chaptersDropped) add(args, {"-map_chapters", "-1"});
}

}  // namespace

std::vector<std::string> coverArguments(const std::string& input, int stream, const std::string& output) {
    return {"-i", input, "-map", "0:" + std::to_string(stream), "-c", "copy", "-frames:v", "1", "-f", "image2",
            output};
}

std::string coverExtension(const std::string& codec) { return codec == "png" ? "png" : "jpg"; }

std::string kbitsArgument(double kbits) {
    return std::to_string(static_cast<long long>(std::max(1.0, std::floor(kbits)))) + "k";
}

std::string videoFilter(const VideoPlan& v) {
    std::string chain;
    const auto then = [&](const std::string& filter) { chain += (chain.empty() ? "" : ",") + filter; };
    // Into OUT's pixels with BT.709's matrix by zscale itself: a scale
    // after it would convert with swscale's default (BT.601) and shift the
    // colours.
    if (v.toneMap) then(std::string(kToneMap) + ",format=" + v.pixelFormat);
    if (v.fpsCap) then("fps=" + number(*v.fpsCap));
    if (!(v.frame == v.decoded)) then("scale=" + std::to_string(v.frame.width) + ":" + std::to_string(v.frame.height));
    // Square pixels unless an anamorphic film keeps its own; the scale filter
    // alone would make 1280:1281 of a width rounded to even.
    then("setsar=" + std::to_string(v.sarNum) + "/" + std::to_string(v.sarDen));
    return chain;
}

std::vector<std::string> passArguments(const EncodePlan& plan, Pass pass, const PassFiles& files) {
    Args args;
    if (plan.start > 0) add(args, {"-ss", seconds(plan.start)});
    if (plan.cut) add(args, {"-t", seconds(plan.seconds)});
    add(args, {"-i", files.input});
    const ContainerRow& container = containerRow(plan.container);
    if (pass == Pass::First) {
        addVideo(args, plan, pass, files.passLog);
        // Through the container's own muxer: FFmpeg picks the frame timing
        // from it, and a pass 2 that sees a frame more than pass 1 is
        // rejected by x264.
        add(args, {"-an", "-sn", "-dn", "-f", std::string(container.muxer), "/dev/null"});
        return args;
    }
    int n = 0;
    if (plan.video && pass != Pass::Audio) {
        // A copy of everything copies the video too (VideoPlan::copy).
        addVideo(args, plan, pass, files.passLog);
        n = 1;
    }
    addAudio(args, plan, n);
    addOthers(args, plan, files, n);
    // Subtitles come in bursts far apart: let the muxer wait for them.
    add(args, {"-max_muxing_queue_size", "4096"});
    if (container.indexFirst) add(args, {"-movflags", "+faststart"});
    add(args, {"-f", std::string(container.muxer), files.output});
    return args;
}

}  // namespace velorata_calc
