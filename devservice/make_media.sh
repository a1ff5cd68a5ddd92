#!/bin/sh
# Generates the stand-in's media into $1 with ffmpeg: labelled images (posters, backdrops, manga
# covers and pages, four of them at 1,500 x 2,200, people, avatars, episode stills, post images) so
# a screenshot shows which is which, one avatar as a WebP picture, a short MP4 (video, audio
# and two subtitle tracks, Sinhala then English, a key frame every second), and a 1080p H.264 clip
# with audio (about 6 Mbit/s) as an MP4 and as HLS with 4 s segments (the playback benchmarks).
set -eu
out="$1"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
tmp="$out.partial"
rm -rf "$tmp"
mkdir -p "$tmp/poster" "$tmp/backdrop" "$tmp/manga" "$tmp/people" "$tmp/avatar" "$tmp/still" \
  "$tmp/post" "$tmp/video" "$tmp/hls"

# images <dir> <prefix> <label> <first> <count> <size> <colour> <ext>
images() {
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi \
    -i "color=c=$7:s=$6:d=$5:r=1" \
    -vf "hue=h=n*41,drawbox=x=6:y=6:w=iw-12:h=ih-12:color=white@0.6:t=3,drawtext=fontfile=$font:text='$3 %{eif\\:n+$4\\:d}':fontcolor=white:fontsize=h/10:x=(w-tw)/2:y=(h-th)/2:box=1:boxcolor=black@0.45:boxborderw=8" \
    -start_number "$4" -q:v 4 "$tmp/$1/$2_%d.$8"
}

images poster poster "POSTER" 1 90 300x450 0x6D28D9 jpg &
images backdrop backdrop "BACKDROP" 1 90 640x360 0x0F766E jpg &
images manga cover "MANGA" 91 30 300x450 0xB45309 jpg &
images manga page "PAGE" 1 12 600x900 0x374151 jpg &
wait
# Full-size pages for the reader's page-turn benchmark.
images manga bigpage "PAGE" 1 4 1500x2200 0x1F2937 jpg &
images people person "PERSON" 1 40 200x200 0x1D4ED8 jpg &
images avatar avatar "U" 1 20 128x128 0xBE185D png &
# One avatar as a still WebP picture (the format of the application's default avatars).
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i "color=c=0x0E7490:s=128x128:d=1:r=1" \
  -frames:v 1 -c:v libwebp -quality 80 -f image2 "$tmp/avatar/avatar_webp.webp" &
images still still "STILL" 1 24 640x360 0x065F46 jpg &
images post post "POST" 1 8 800x450 0x7C2D12 jpg &

cat > "$tmp/video/clip.si.srt" <<SRT
1
00:00:00,500 --> 00:00:04,000
පළමු උපසිරැසි පේළිය

2
00:00:04,500 --> 00:00:11,500
දෙවන උපසිරැසි පේළිය
SRT
cat > "$tmp/video/clip.srt" <<SRT
1
00:00:00,500 --> 00:00:04,000
First subtitle line

2
00:00:04,500 --> 00:00:11,500
Second subtitle line
SRT
ffmpeg -nostdin -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=s=320x180:r=24:d=12" -f lavfi -i "sine=frequency=440:sample_rate=44100:d=12" \
  -i "$tmp/video/clip.si.srt" -i "$tmp/video/clip.srt" -map 0:v -map 1:a -map 2:s -map 3:s \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 24 -keyint_min 24 \
  -c:a aac -b:a 64k -c:s mov_text -metadata:s:s:0 language=sin -metadata:s:s:0 title=Sinhala \
  -metadata:s:s:1 language=eng -metadata:s:s:1 title=English -movflags +faststart \
  "$tmp/video/clip.mp4"
# 1080p: 12 s, a key frame every second, so the HLS copy cuts at 4 s exactly.
ffmpeg -nostdin -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=s=1920x1080:r=24:d=12" -f lavfi -i "sine=frequency=440:sample_rate=44100:d=12" \
  -map 0:v -map 1:a -c:v libx264 -preset superfast -crf 28 -maxrate 6M -bufsize 12M -threads 3 \
  -pix_fmt yuv420p -g 24 -keyint_min 24 -sc_threshold 0 -c:a aac -b:a 64k -movflags +faststart \
  "$tmp/video/clip1080.mp4"
ffmpeg -nostdin -hide_banner -loglevel error -i "$tmp/video/clip1080.mp4" -c copy -f hls \
  -hls_time 4 -hls_playlist_type vod -hls_segment_filename "$tmp/hls/clip1080_%d.ts" \
  "$tmp/hls/clip1080.m3u8"
wait
rm -rf "$out"
mv "$tmp" "$out"
touch "$out/stamp"
