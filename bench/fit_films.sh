#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# fit on films shaped like the ones people have, against one plain two-pass
# x264 encode at the frame and rate fit chose, with the same streams: for
# each film and limit, the fill, the runs, the frame and how it was chosen,
# the frames in and out, OUT's SSIM against the film (upright; tone-mapped
# for the HDR film), and the median wall-time ratio of farm-bench's pairs.
#   bench/fit_films.sh [BUILD [ROWS]]   BUILD: the build folder (build);
#                                       ROWS: "1 2 3 4a 4b 5 6 7 8" by default
# Makes its films in a folder of its own under /tmp (about 1 GB) and takes
# about 20 minutes on 15 cores; the machine should be otherwise quiet.
# A row whose fit fails is reported, not fatal.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
calc="$build/calc/velorata-calc"
work=$(mktemp -d /tmp/velorata-fit-films-XXXXXX)
cd "$work"
F="ffmpeg -nostdin -hide_banner -loglevel error -y"
TM="zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p"

make_films() {
    $F -f lavfi -i "testsrc=s=600x600:d=1" -frames:v 1 cover.png
    m1() {
     $F -f lavfi -i "testsrc2=s=1920x1080:r=30:d=30,noise=alls=6:allf=t" -f lavfi -i "sine=f=440:d=30:sample_rate=48000" -f lavfi -i "sine=f=660:d=30:sample_rate=48000" \
       -filter_complex "[1][2]amerge=inputs=2[a]" -map 0:v -map "[a]" -c:v libx264 -preset fast -b:v 12M -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 phone_raw.mp4
     $F -i phone_raw.mp4 -c copy -metadata:s:v:0 rotate=90 1_phone.mp4
    }
    m2() {
     $F -f lavfi -i "testsrc2=s=2560x1440:r=25:d=20,noise=alls=6:allf=t" -f lavfi -i "sine=f=500:d=20:sample_rate=48000" \
       -c:v libx265 -preset ultrafast -pix_fmt yuv420p10le -b:v 15M -x265-params log-level=error -c:a aac -b:a 128k -ac 2 2_hevc10.mp4
    }
    m3() {
     $F -f lavfi -i "testsrc2=s=1920x1080:r=25:d=15,noise=alls=6:allf=t" -f lavfi -i "sine=f=300:d=15:sample_rate=48000" \
       -c:v libx265 -preset ultrafast -pix_fmt yuv420p10le -b:v 10M -x265-params log-level=error \
       -color_trc smpte2084 -color_primaries bt2020 -colorspace bt2020nc -c:a aac -b:a 128k -ac 2 3_hdr.mp4
    }
    m4() {
     printf '1\n00:00:01,000 --> 00:00:05,000\nHello there\n\n2\n00:00:10,000 --> 00:00:15,000\nSecond line\n' > subs.srt
     printf ';FFMETADATA1\ntitle=Test film\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=15000\ntitle=Opening\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=15000\nEND=30000\ntitle=Ending\n' > chapters.txt
     $F -f lavfi -i "testsrc2=s=1280x720:r=25:d=30,noise=alls=6:allf=t" \
       -f lavfi -i "sine=f=220:d=30:sample_rate=48000" -f lavfi -i "sine=f=880:d=30:sample_rate=48000" -i subs.srt -i chapters.txt \
       -filter_complex "[1]asplit=6[c0][c1][c2][c3][c4][c5];[c0][c1][c2][c3][c4][c5]amerge=inputs=6,channelmap=channel_layout=5.1[a51]" \
       -map 0:v -map "[a51]" -map 2:a -map 3:s -map_metadata 4 -map_chapters 4 \
       -c:v libx264 -preset fast -b:v 6M -pix_fmt yuv420p -c:a:0 ac3 -b:a:0 384k -c:a:1 aac -b:a:1 96k -ac:a:1 2 -c:s srt \
       -metadata:s:a:0 language=eng -metadata:s:a:0 title="Main 5.1" -metadata:s:a:1 language=fra -metadata:s:a:1 title="Commentary" \
       -metadata:s:s:0 language=eng -metadata:s:s:0 title="English subs" \
       -attach cover.png -metadata:s:t mimetype=image/png 4_mkv.mkv
    }
    m5() {
     $F -f lavfi -i "testsrc=s=1920x1080:r=10:d=60,drawgrid=w=80:h=40:t=2:c=white" -f lavfi -i "sine=f=400:d=60:sample_rate=48000" \
       -c:v libx264 -preset ultrafast -crf 10 -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 5_screen.mp4
    }
    m6() {
     $F -f lavfi -i "testsrc2=s=1280x720:r=60:d=20,noise=alls=6:allf=t,select='gte(t\,10)+not(mod(n\,2))'" -f lavfi -i "sine=f=350:d=20:sample_rate=48000" \
       -fps_mode vfr -c:v libx264 -preset fast -b:v 6M -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 6_vfr.mkv
    }
    m7() {
     $F -f lavfi -i "testsrc2=s=720x576:r=25:d=30,noise=alls=6:allf=t,setsar=64/45" -f lavfi -i "sine=f=450:d=30:sample_rate=48000" \
       -c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -pix_fmt yuv420p -c:a ac3 -b:a 192k -ac 2 7_dvd.mkv
    }
    m8() {
     $F -f lavfi -i "sine=f=440:d=60:sample_rate=44100" -f lavfi -i "sine=f=554:d=60:sample_rate=44100" -i cover.png \
       -filter_complex "[0][1]amerge=inputs=2[a]" -map "[a]" -map 2 -c:a aac -b:a 192k -ac 2 -c:v png -disposition:v attached_pic 8_audio.m4a
    }
    m1 & m2 & m3 & m4 & m5 & m6 & m7 & m8 &
    wait
}
make_films || exit 1
for id in ${2:-1 2 3 4a 4b 5 6 7 8}; do
  case $id in
   1)  src=1_phone.mp4;  size=2MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE=""; A2="-c:a copy"; SW=1080; SH=1920;;
   2)  src=2_hevc10.mp4; size=3MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE=""; POST=",format=yuv420p"; A2="-c:a copy"; SW=2560; SH=1440;;
   3)  src=3_hdr.mp4;    size=2MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE="$TM,"; A2="-c:a copy"; SW=1920; SH=1080;;
   4a) src=4_mkv.mkv;    size=3MB; ext=mkv; M="-map 0:v:0 -map 0:a -map 0:s"; PRE=""; A2="-c:a:0 libopus -b:a:0 128k -mapping_family:a:0 1 -filter:a:0 aformat=channel_layouts=5.1 -c:a:1 copy -c:s copy"; SW=1280; SH=720;;
   4b) src=4_mkv.mkv;    size=3MB; ext=mp4; M="-map 0:v:0 -map 0:a -map 0:s"; PRE=""; A2="-c:a aac -b:a 96k -c:s mov_text"; SW=1280; SH=720;;
   5)  src=5_screen.mp4; size=5MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE=""; A2="-c:a copy"; SW=1920; SH=1080;;
   6)  src=6_vfr.mkv;    size=3MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE=""; A2="-c:a copy"; SW=1280; SH=720;;
   7)  src=7_dvd.mkv;    size=2MB; ext=mp4; M="-map 0:v:0 -map 0:a:0"; PRE=""; A2="-c:a aac -b:a 128k"; SW=1024; SH=576;;
   8)  src=8_audio.m4a;  size=500KB; ext=m4a;;
  esac
  S=$work/$src
  rm -f out.$ext
  "$calc" fit $S --size $size --output out.$ext --json > $id.json 2> $id.err; echo "rc=$?" >> $id.err
  line=$(tail -1 $id.json)
  if [ $id = 8 ]; then
    R=$(echo "$line" | python3 -c 'import json,sys; j=json.load(sys.stdin); print(int(j["audio"][0]["kbits"]))')
    B="$F -i $S -map 0:a:0 -map 0:v:0 -c:a aac -b:a ${R}k -c:v copy -disposition:v:0 attached_pic b.m4a"
    SSIM=-
  else
    read R FW FH <<<$(echo "$line" | python3 -c 'import json,sys; j=json.load(sys.stdin); v=j["video"]; print(int(v["kbits"]), v["width"], v["height"])')
    VF="${PRE}scale=$FW:$FH${POST:-},setsar=1"
    X="-c:v:0 libx264 -preset medium -b:v:0 ${R}k -passlogfile p -fps_mode passthrough"
    B="$F -i $S -map 0:v:0 -filter:v:0 \"$VF\" $X -pass 1 -an -f null /dev/null && $F -i $S $M -filter:v:0 \"$VF\" $X -pass 2 $A2 b.$ext"
    REF="[1:v:0]${PRE}scale=$SW:$SH:flags=bicubic,setsar=1,format=yuv420p[r]"
    SSIM=$(ffmpeg -nostdin -v info -i out.$ext -i $S -lavfi "[0:v:0]scale=$SW:$SH:flags=bicubic,setsar=1,format=yuv420p[o];$REF;[o][r]ssim" -f null - 2>&1 | grep -o "All:[0-9.]*" | tail -1)
  fi
  echo "$B" > $id.B
  farm-bench -n 3 --warmup 0 --timeout 900 --vs "sh -c '$B'" -- "$calc" fit $S --size $size --output out.$ext --force > $id.bench 2>&1
  ratio=$(grep "A/B wall" $id.bench | awk '{print $4}')
  echo "$line" | python3 -c "
import json,sys
j=json.load(sys.stdin); v=j['video']
print('$id', j['fill_percent'], j['pass1_runs'], j['pass2_runs'], (v['width'],v['height'],v['frame_choice']['method'],v['frames_in'],v['frames_out']) if v else 'audio', '$SSIM', 'A/B wall median', '$ratio')" | tee -a rows.txt
done
echo "rows: $work/rows.txt"
