#!/bin/sh
# Makes one of the sample projects' media files or card pictures from FFmpeg's own generators
# and espeak-ng's voice, so that the program carries no footage from elsewhere, or one of the
# learn guides' pictures, drawn by ImageMagick. Every output is the same bytes on every run: one
# thread per encoder, fixed noise seeds, no dates or versions written. The pictures are drawn
# small and scaled up, which keeps a full build to seconds.
#
#   make_sample_media.sh <output file> [<video the picture is taken from>...]
#   make_sample_media.sh guide-<guide id>.jpg <palette file>
#
# The output's name says what to make: the media files by their sample names ("Coast.mp4",
# "Music.mp3", ...), the card pictures as "<sample id>.jpg" from the given videos, the guide
# pictures in the colours of the palette file that write_guide_palette writes (guide_pictures.sh
# draws them). FFMPEG, ESPEAK_NG and CONVERT name the programs when they are not the first ones
# on the path.
set -eu

out=$1
shift
FFMPEG=${FFMPEG:-ffmpeg}
ESPEAK_NG=${ESPEAK_NG:-espeak-ng}
CONVERT=${CONVERT:-convert}
for tool in "$FFMPEG" "$ESPEAK_NG" "$CONVERT"; do
    command -v "$tool" >/dev/null || { echo "make_sample_media.sh: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/sample-media.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

ff() { "$FFMPEG" -nostdin -hide_banner -loglevel error -y -threads 1 -filter_threads 1 -filter_complex_threads 1 "$@"; }
same="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
h264="-c:v libx264 -preset veryfast -crf 21 -pix_fmt yuv420p -threads 1 -x264-params threads=1:sliced-threads=0 -r 30"
aac="-c:a aac -b:a 160k -ar 48000 -ac 2"

# A picture of w x h drawn at an eighth of the size and 15 frames a second by a geq expression
# per colour channel, FFmpeg's slowest step here. The expressions are written for a quarter of
# the size: drawn() doubles their coordinates.
canvas() { echo "color=c=black:s=$(($1 / 8))x$(($2 / 8)):r=15:d=$3,format=gbrp"; }
drawn() { echo "$1" | sed -e 's/\bX\b/(2*X)/g' -e 's/\bY\b/(2*Y)/g' -e 's/\bW\b/(2*W)/g' -e 's/\bH\b/(2*H)/g'; }
grow() { echo "fps=30,scale=$1:$2:flags=bicubic,format=yuv420p"; }

# Silent video: seconds, width, height, filter graph of the picture.
video() {
    # shellcheck disable=SC2086
    ff -filter_complex "$(drawn "$4"),$(grow "$2" "$3")[v]" -map "[v]" -t "$1" $h264 $same \
        -movflags +faststart "$tmp/out.mp4"
}

# Video with sound: seconds, width, height, picture graph, sound graph (stereo, 48 kHz).
video_with_sound() {
    # shellcheck disable=SC2086
    ff -filter_complex "$(drawn "$4"),$(grow "$2" "$3")[v];$5[a]" -map "[v]" -map "[a]" -t "$1" \
        $h264 $aac $same -movflags +faststart "$tmp/out.mp4"
}

# Surf: rolling bands of foam on a blue sea under a pale sky, dark rocks in the front corner.
sea="if(gt(Y,14+2*sin(X/9+T)),st(0,pow(0.5+0.5*sin(Y/1.3-T*3+2*sin(X/6+T/2)),8)),-1)"
coast_picture="$(canvas 1280 720 6),geq=\
r='st(1,$sea);if(lt(ld(1),0),150+Y*2,if(gt(Y*3+X*2,880+8*sin(X/2)),40+15*sin(X/2)*sin(Y/3),30+200*ld(1)))':\
g='st(1,$sea);if(lt(ld(1),0),190+Y,if(gt(Y*3+X*2,880+8*sin(X/2)),36+12*sin(X/2)*sin(Y/3),90+160*ld(1)))':\
b='st(1,$sea);if(lt(ld(1),0),240,if(gt(Y*3+X*2,880+8*sin(X/2)),32+10*sin(X/2)*sin(Y/3),140+115*ld(1)))'"
surf="anoisesrc=color=brown:seed=11:amplitude=0.5:sample_rate=48000,\
lowpass=f=900,volume='0.35+0.3*sin(2*PI*t/5)':eval=frame,aformat=channel_layouts=mono[l];\
anoisesrc=color=pink:seed=12:amplitude=0.25:sample_rate=48000,lowpass=f=2500,\
volume='0.3+0.25*sin(2*PI*t/5+1)':eval=frame,aformat=channel_layouts=mono[r];[l][r]join=inputs=2:channel_layout=stereo"

# Falling white water between dark green trees, lit from above.
fall_picture() {
    echo "$(canvas "$1" "$2" "$3"),geq=\
r='st(0,abs(X-W/2)/(W/5));if(lt(ld(0),1),st(1,pow(0.5+0.5*sin(X*1.7)*sin((Y-T*90)/3+X),2));180+70*ld(1)*(1-ld(0)),20+25*sin(X/2)*sin(Y/3)+20)':\
g='st(0,abs(X-W/2)/(W/5));if(lt(ld(0),1),st(1,pow(0.5+0.5*sin(X*1.7)*sin((Y-T*90)/3+X),2));200+55*ld(1)*(1-ld(0)),70+30*sin(X/2)*sin(Y/3)+40*(1-Y/H))':\
b='st(0,abs(X-W/2)/(W/5));if(lt(ld(0),1),st(1,pow(0.5+0.5*sin(X*1.7)*sin((Y-T*90)/3+X),2));210+45*ld(1)*(1-ld(0)),30+20*sin(X/2)*sin(Y/3))'"
}
rush="anoisesrc=color=white:seed=21:amplitude=0.3:sample_rate=48000,lowpass=f=4000,highpass=f=200,\
aformat=channel_layouts=mono[l];anoisesrc=color=white:seed=22:amplitude=0.3:sample_rate=48000,\
lowpass=f=3500,highpass=f=250,aformat=channel_layouts=mono[r];[l][r]join=inputs=2:channel_layout=stereo"

# A green field of growing creatures under a brown earth mould.
wildlife_picture="life=s=160x90:r=30:seed=31:ratio=0.25:mold=8:life_color=#8ad65e:death_color=#4a3a20:mold_color=#6b5a30,scale=320:180:flags=neighbor,format=yuv420p"

# Rolling hills in slowly changing evening light.
valley_picture="$(canvas 1280 720 9),geq=\
r='st(0,110+12*sin(X/25+0.3)+8*sin(X/9));st(1,130+10*sin(X/17+2));if(lt(Y,ld(0)),230-Y/2+20*sin(T/3),if(lt(Y,ld(1)),60,40+Y/6))':\
g='st(0,110+12*sin(X/25+0.3)+8*sin(X/9));st(1,130+10*sin(X/17+2));if(lt(Y,ld(0)),160+Y/3,if(lt(Y,ld(1)),120+T*3,150-Y/4))':\
b='st(0,110+12*sin(X/25+0.3)+8*sin(X/9));st(1,130+10*sin(X/17+2));if(lt(Y,ld(0)),120+Y,if(lt(Y,ld(1)),60,40))'"

# The curved edge of a blue planet under black space, clouds drifting across it.
earth_picture="$(canvas 1280 720 10),geq=\
r='st(0,hypot(X-160,Y-560)-490);st(1,pow(0.5+0.5*sin(X/7+T*0.8+3*sin(Y/11))*sin(Y/5-T*0.3),3));if(gt(ld(0),0),if(lt(ld(0),4),60,4),20+225*ld(1))':\
g='st(0,hypot(X-160,Y-560)-490);st(1,pow(0.5+0.5*sin(X/7+T*0.8+3*sin(Y/11))*sin(Y/5-T*0.3),3));if(gt(ld(0),0),if(lt(ld(0),4),140,4),70+185*ld(1))':\
b='st(0,hypot(X-160,Y-560)-490);st(1,pow(0.5+0.5*sin(X/7+T*0.8+3*sin(Y/11))*sin(Y/5-T*0.3),3));if(gt(ld(0),0),if(lt(ld(0),4),255,10),150+105*ld(1))'"

# A speaker's head and red shoulders before a cool grey wall, nodding a little as they talk.
speaker_picture="$(canvas 1280 720 8.3),geq=\
r='st(0,hypot(X-170,Y-70-2*sin(T*3))/26);st(1,hypot((X-170)/70,(Y-175)/55));if(lt(ld(0),1),214-30*ld(0),if(lt(ld(1),1),120,80+30*X/W))':\
g='st(0,hypot(X-170,Y-70-2*sin(T*3))/26);st(1,hypot((X-170)/70,(Y-175)/55));if(lt(ld(0),1),170-30*ld(0),if(lt(ld(1),1),40,100+30*X/W))':\
b='st(0,hypot(X-170,Y-70-2*sin(T*3))/26);st(1,hypot((X-170)/70,(Y-175)/55));if(lt(ld(0),1),140-30*ld(0),if(lt(ld(1),1),45,130+20*X/W))'"

# Four chords of soft sines, each struck every two seconds, the right side a little detuned.
chord="st(0,mod(floor(t/2),4));st(1,mod(t,2));(1-exp(-30*ld(1)))*exp(-0.8*ld(1))*0.12*(\
sin(2*PI*t*if(eq(ld(0),0),261.63,if(eq(ld(0),1),220,if(eq(ld(0),2),174.61,196))))+\
sin(2*PI*t*if(eq(ld(0),0),329.63,if(eq(ld(0),1),261.63,if(eq(ld(0),2),220,246.94))))+\
sin(2*PI*t*if(eq(ld(0),0),392,if(eq(ld(0),1),329.63,if(eq(ld(0),2),261.63,293.66)))))"

case $(basename "$out") in
Coast.mp4) video_with_sound 6 1280 720 "$coast_picture" "$surf" ;;
Waterfall.mp4) video_with_sound 6 1280 720 "$(fall_picture 1280 720 6)" "$rush" ;;
Wildlife.mp4) video 6 1280 720 "$wildlife_picture" ;;
Valley.mp4) video 9 1280 720 "$valley_picture" ;;
Earth.mp4) video 10 1280 720 "$earth_picture" ;;
Vertical.mp4) video 8 540 960 "$(fall_picture 540 960 8)" ;;
"Short interview.mp4")
    "$ESPEAK_NG" -v en-us -s 150 -w "$tmp/speech.wav" \
        "Welcome to Cedar Falls State Park. The trails along the river are open every day, from sunrise to sunset."
    video_with_sound 8.3 1280 720 "$speaker_picture" \
        "amovie=$tmp/speech.wav,aresample=48000,apad,atrim=duration=8.3,pan=stereo|c0=c0|c1=c0,asetnsamples=n=1024:p=0" ;;
Music.mp3)
    # shellcheck disable=SC2086
    ff -filter_complex "aevalsrc=exprs='$chord|$chord*0.9+0.01*sin(2*PI*t*3)':sample_rate=48000:duration=46[a]" \
        -map "[a]" -c:a libmp3lame -b:a 160k -ar 48000 -ac 2 $same -id3v2_version 0 -f mp3 "$tmp/out.mp3" ;;
guide-*.jpg)
    palette=${1:-}
    [ -f "$palette" ] || { echo "make_sample_media.sh: $(basename "$out") needs the palette file" >&2; exit 1; }
    case $palette in /*) ;; *) palette=./$palette ;; esac
    . "$palette"
    . "$(dirname "$0")/guide_pictures.sh"
    id=$(basename "$out" .jpg)
    guide_picture "${id#guide-}" "$tmp/out.jpg" ;;
*.jpg)
    # The card picture: the middle frame of one video, or of four in a grid, cropped to fill.
    id=$(basename "$out" .jpg)
    size=640x400
    [ "$id" = short ] && size=360x640
    w=${size%x*}
    h=${size#*x}
    n=0
    for source in "$@"; do
        n=$((n + 1))
        ff -threads 1 -ss 3 -i "$source" -frames:v 1 -update 1 "$tmp/frame$n.png"
    done
    if [ "$n" -eq 4 ]; then
        "$CONVERT" "$tmp/frame1.png" "$tmp/frame2.png" +append "$tmp/top.png"
        "$CONVERT" "$tmp/frame3.png" "$tmp/frame4.png" +append "$tmp/bottom.png"
        "$CONVERT" "$tmp/top.png" "$tmp/bottom.png" -append "$tmp/frame1.png"
    fi
    "$CONVERT" "$tmp/frame1.png" -resize "${w}x${h}^" -gravity center -extent "$size" -strip \
        -interlace JPEG -quality 85 -sampling-factor 2x2 "$tmp/out.jpg" ;;
*)
    echo "make_sample_media.sh: no recipe for $out" >&2
    exit 1 ;;
esac

for made in "$tmp"/out.*; do mv "$made" "$out"; done
