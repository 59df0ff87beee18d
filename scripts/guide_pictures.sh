# The learn guides' pictures, drawn with ImageMagick; read by make_sample_media.sh, which calls
#
#   guide_picture <guide id> <output JPEG>
#
# with CONVERT naming ImageMagick's convert. Each <id>_picture function prints its guide's
# drawing (MVG) on a 640 x 400 canvas. The colours are the shell variables of the palette file
# that write_guide_palette writes (accent, surface, clip_blue, ...); nothing here names a colour of
# its own but the hues of the colour wheel. Shapes only, no lettering: one picture serves every
# language.

# a / b as a decimal with four places, for MVG's scale.
ratio() { printf '%d.%04d' $(($1 / $2)) $(($1 % $2 * 10000 / $2)); }

# A rounded box: x0 y0 x1 y1 radius fill.
box() { echo "fill '$6' stroke none roundrectangle $1,$2 $3,$4 $5,$5"; }

# A landscape of hills under a sky with a sun, fitted into x y w h.
scene() {
    echo "push graphic-context translate $1,$2 scale $(ratio "$3" 160),$(ratio "$4" 90)
    fill '$info' rectangle 0,0 160,90
    fill '${5:-$warning}' circle 122,24 122,34
    fill '$clip_teal' polygon 0,62 34,38 70,54 112,30 160,48 160,90 0,90
    fill '$clip_green' polygon 0,76 46,56 98,70 136,60 160,64 160,90 0,90
    pop graphic-context"
}

# A waveform of bars: x0 middle-y x1 largest-half-height seed colour.
wave() {
    x=$1 seed=$5 last=50 out="fill '$6' stroke none"
    while [ "$x" -lt "$3" ]; do
        seed=$(((seed * 1103515245 + 12345) % 2147483648))
        last=$(((last * 2 + seed / 65536 % 100) / 3))
        half=$(($4 * (20 + last) / 120))
        [ "$half" -lt 2 ] && half=2
        out="$out roundrectangle $x,$(($2 - half)) $((x + 4)),$(($2 + half)) 2,2"
        x=$((x + 7))
    done
    echo "$out"
}

# A line through points x,y ... drawn as one segment after another, since ImageMagick 6 closes
# the outline of a stroked open path or polyline.
strokes() {
    out="" from=$1
    shift
    for to in "$@"; do out="$out line $from $to" from=$to; done
    echo "$out"
}

# Points along a cubic Bezier curve: x0 y0 x1 y1 x2 y2 x3 y3, in 16 steps.
curve() {
    t=0 out=""
    while [ "$t" -le 16 ]; do
        u=$((16 - t))
        a=$((u * u * u)) b=$((3 * u * u * t)) c=$((3 * u * t * t)) d=$((t * t * t))
        out="$out $((($1 * a + $3 * b + $5 * c + $7 * d) / 4096)),$((($2 * a + $4 * b + $6 * c + $8 * d) / 4096))"
        t=$((t + 1))
    done
    echo "$out"
}

# Rounded bars standing for words on one line: x y height colour widths...
words() {
    x=$1 y=$2 h=$3 out="fill '$4' stroke none"
    shift 4
    for w in "$@"; do
        out="$out roundrectangle $x,$y $((x + w)),$((y + h)) $((h / 2)),$((h / 2))"
        x=$((x + w + h))
    done
    echo "$out"
}

# A timeline clip: x0 y0 x1 y1 colour, with a darker band along its top.
clip() {
    echo "$(box "$1" "$2" "$3" "$4" 6 "$5")
    fill '$scrim' roundrectangle $1,$2 $3,$(($2 + 14)) 6,6"
}

# The playhead: x, top, bottom.
playhead() {
    echo "fill '$accent' stroke none rectangle $(($1 - 2)),$2 $(($1 + 2)),$3
    polygon $(($1 - 12)),$(($2 - 16)) $(($1 + 12)),$(($2 - 16)) $(($1 + 12)),$(($2 - 4)) $1,$(($2 + 8)) $(($1 - 12)),$(($2 - 4))"
}

# Start a video: the media panel's clips, one dragged down onto the timeline.
start_picture() {
    echo "$(box 40 36 290 250 14 "$panel")
    $(scene 60 56 100 64) $(scene 170 56 100 64 "$clip_orange")
    $(scene 60 136 100 64 "$clip_pink") $(scene 170 136 100 64)
    fill none stroke '$accent' stroke-width 5 roundrectangle 166,132 274,204 4,4
    $(words 60 214 10 "$text_faint" 70 40) $(words 170 214 10 "$text_faint" 50 30)
    $(box 320 36 600 214 14 "$sunken") $(scene 336 52 248 146)
    $(box 40 274 600 376 14 "$panel")
    $(clip 60 290 250 326 "$clip_blue") $(clip 256 290 330 326 "$clip_violet")
    push graphic-context
    fill none stroke '$accent' stroke-width 4 stroke-dasharray 10,6 roundrectangle 340,290 470,326 6,6
    pop graphic-context
    $(clip 60 334 330 362 "$clip_green")
    fill none stroke '$accent' stroke-width 6 stroke-linecap round
    $(strokes $(curve 250 210 330 240 390 240 405 272))
    fill '$accent' stroke none polygon 392,270 418,270 405,290"
}

# Play and find your way: the viewer with its play button, the scrub bar and the playhead.
play_picture() {
    echo "$(box 60 24 580 316 14 "$sunken") $(scene 76 34 488 262)
    fill '$scrim' circle 320,165 320,223
    fill '$knob' polygon 302,133 302,197 350,165
    fill '$groove' roundrectangle 76,334 564,344 5,5
    fill '$accent' roundrectangle 76,334 380,344 5,5
    fill '$knob' stroke '$deep' stroke-width 3 circle 380,339 380,353
    fill '$text_secondary' stroke none polygon 250,360 250,384 232,372 rectangle 225,360 230,384
    polygon 306,358 306,386 332,372
    polygon 390,360 390,384 408,372 rectangle 410,360 415,384"
}

# Cut and trim clips: the playhead splitting a clip on the timeline, scissors above the cut.
cut_picture() {
    ticks="stroke '$text_faint' stroke-width 2"
    for x in 40 100 160 220 280 340 400 460 520 580; do ticks="$ticks line $x,72 $x,86"; done
    echo "$(box 20 60 620 384 14 "$panel") $ticks
    $(clip 40 110 296 210 "$clip_blue") $(scene 44 128 96 54)
    $(clip 316 110 600 210 "$clip_blue") $(scene 320 128 96 54 "$clip_orange")
    $(box 40 226 296 300 6 "$clip_teal") $(box 316 226 600 300 6 "$clip_teal")
    $(wave 48 263 290 30 7 "$scrim") $(wave 324 263 596 30 19 "$scrim")
    $(clip 40 316 600 364 "$clip_green")
    $(playhead 306 96 372)
    fill none stroke '$knob' stroke-width 6 circle 262,28 262,40 circle 350,28 350,40
    stroke-linecap round line 274,34 326,70 line 338,34 286,70"
}

# Export your video: the export sheet with the video's picture and its progress bar.
export_picture() {
    echo "$(box 90 40 550 360 18 "$surface")
    $(box 120 70 300 172 8 "$sunken") $(scene 126 76 168 90)
    $(words 330 84 14 "$text" 120 50) $(words 330 116 10 "$text_muted" 80 60 40)
    $(words 330 140 10 "$text_muted" 60 90)
    $(box 120 204 520 222 9 "$groove") $(box 120 204 380 222 9 "$accent")
    $(words 120 240 10 "$text_faint" 60 40)
    $(box 380 280 520 330 12 "$accent")
    fill none stroke '$on_accent' stroke-width 6 stroke-linecap round line 450,290 450,312
    line 438,302 450,314 line 462,302 450,314 line 432,320 468,320
    $(box 120 280 250 330 12 "$control_fill")"
}

# Add captions: two lines of captions on the picture, the caption track below.
captions_picture() {
    echo "$(box 50 18 590 318 14 "$sunken") $(scene 60 24 520 288)
    $(box 150 208 490 244 8 "$scrim") $(words 170 220 12 "$text" 60 90 40 70)
    $(box 190 252 450 288 8 "$scrim") $(words 210 264 12 "$text" 80 50 82)
    $(box 50 334 590 386 12 "$panel")
    $(box 66 346 226 374 6 "$clip_amber") $(box 234 346 400 374 6 "$clip_amber")
    $(box 408 346 574 374 6 "$clip_amber")
    $(playhead 300 346 380)"
}

# Edit a talk by its words: a transcript with words struck out, the same stretch gone from the
# sound below.
words_picture() {
    echo "$(box 40 28 600 270 14 "$surface")
    $(words 70 58 18 "$text_secondary" 70 110 50 90 60)
    $(words 70 100 18 "$text_secondary" 50 80)
    $(box 256 94 430 130 8 "$accent") $(words 266 100 18 "$scrim" 60 78)
    $(words 448 100 18 "$text_secondary" 70)
    fill none stroke '$on_accent' stroke-width 4 stroke-linecap round line 262,109 424,109
    $(words 70 142 18 "$text_secondary" 100 60 120 70)
    $(words 70 184 18 "$text_secondary" 80 50 110)
    $(words 70 226 18 "$text_muted" 60 90)
    $(box 40 290 600 380 14 "$panel")
    $(box 58 304 300 366 6 "$clip_blue") $(wave 64 335 296 26 3 "$scrim")
    push graphic-context
    fill none stroke '$accent' stroke-width 4 stroke-dasharray 8,6 roundrectangle 306,304 404,366 6,6
    pop graphic-context
    $(box 410 304 582 366 6 "$clip_blue") $(wave 416 335 578 26 5 "$scrim")"
}

# Fix the colour of a clip: a tone curve beside the colour wheel that guide_picture lays in,
# with its puck (colour_puck).
colour_picture() {
    echo "$(box 24 30 616 370 18 "$panel")
    $(box 352 62 592 338 10 "$sunken")
    stroke '$border' stroke-width 2 line 412,62 412,338 line 472,62 472,338 line 532,62 532,338
    line 352,131 592,131 line 352,200 592,200 line 352,269 592,269
    push graphic-context stroke '$text_faint' stroke-dasharray 6,6 line 352,338 592,62 pop graphic-context
    fill none stroke '$accent' stroke-width 6 stroke-linecap round
    $(strokes $(curve 352 338 400 334 430 250 472 200) $(curve 472 200 514 150 544 66 592 62))
    fill '$knob' stroke '$deep' stroke-width 3 circle 414,286 414,296 circle 472,200 472,210
    circle 530,114 530,124"
}

# Make a vertical video: an upright frame picked out of a wide picture.
vertical_picture() {
    echo "$(scene 40 44 560 315)
    fill '$scrim' stroke none rectangle 40,44 330,359 rectangle 508,44 600,359
    fill none stroke '$accent' stroke-width 6 rectangle 330,44 508,359
    fill '$knob' stroke none rectangle 322,36 338,52 rectangle 500,36 516,52
    rectangle 322,351 338,367 rectangle 500,351 516,367
    fill none stroke '$text_secondary' stroke-width 5 roundrectangle 80,130 164,282 14,14
    line 108,146 136,146
    fill '$text_secondary' stroke none polygon 218,206 198,192 198,220
    fill none stroke '$text_secondary' stroke-width 5 line 174,206 204,206"
}

# Add effects and transitions: a wipe from one picture to the next, the transition between the
# two clips.
effects_picture() {
    echo "$(box 80 18 560 290 14 "$sunken")
    $(scene 88 24 464 260)
    fill '$clip_violet' polygon 352,24 552,24 552,284 272,284
    fill '$clip_orange' circle 470,120 470,150
    fill '$clip_pink' polygon 272,284 410,190 552,240 552,284
    stroke '$knob' stroke-width 6 line 352,24 272,284
    $(box 40 308 600 384 14 "$panel")
    $(clip 56 320 330 372 "$clip_blue") $(clip 290 320 584 372 "$clip_violet")
    fill '$accent' stroke '$panel' stroke-width 3 roundrectangle 270,316 350,376 8,8
    stroke '$on_accent' stroke-width 5 stroke-linecap round line 286,332 334,360 line 286,360 334,332"
}

# Speed up, slow down or freeze: the speed dial turned up, the clip shortened to match.
speed_picture() {
    ticks="stroke '$text_faint' stroke-width 4 stroke-linecap round"
    for t in "138,232 122,232" "162,141 149,133" "229,74 221,61" "320,50 320,34" \
        "411,74 419,61" "478,141 491,133" "502,232 518,232"; do ticks="$ticks line ${t% *} ${t#* }"; done
    echo "fill '$groove' stroke none path 'M 149,232 A 171,171 0 0 1 491,232 L 469,232 A 149,149 0 0 0 171,232 Z'
    fill '$accent' path 'M 149,232 A 171,171 0 0 1 405.5,83.9 L 394.5,103 A 149,149 0 0 0 171,232 Z'
    $ticks
    stroke '$text' stroke-width 8 line 320,232 375,137
    fill '$text' stroke none circle 320,232 320,248
    $(box 40 276 600 384 14 "$panel")
    push graphic-context
    fill none stroke '$text_faint' stroke-width 3 stroke-dasharray 10,6 roundrectangle 60,292 580,328 6,6
    pop graphic-context
    $(clip 60 340 330 372 "$clip_orange")
    fill '$on_accent' stroke none polygon 180,348 180,366 196,357 polygon 200,348 200,366 216,357"
}

# Add music under speech: the music's volume line dipping wherever someone speaks.
music_picture() {
    echo "$(box 20 40 620 360 14 "$panel")
    $(box 40 64 190 160 6 "$clip_blue") $(wave 48 112 184 36 11 "$scrim")
    $(box 330 64 520 160 6 "$clip_blue") $(wave 338 112 514 36 23 "$scrim")
    $(box 40 186 600 336 6 "$clip_green")
    $(wave 48 261 196 22 31 "$scrim") $(wave 203 261 322 56 37 "$scrim")
    $(wave 329 261 532 22 41 "$scrim") $(wave 539 261 596 56 43 "$scrim")
    fill none stroke '$warning' stroke-width 5 stroke-linecap round
    $(strokes 40,280 190,280 210,210 312,210 332,280 520,280 540,210 600,210)
    fill '$knob' stroke '$deep' stroke-width 3 circle 190,280 190,288 circle 210,210 210,218
    circle 312,210 312,218 circle 332,280 332,288 circle 520,280 520,288 circle 540,210 540,218"
}

# Set the volume and fades: a clip's volume line with its fade in and out, a level meter beside.
volume_picture() {
    meter=""
    y=340
    while [ "$y" -gt 60 ]; do
        colour=$success
        [ "$y" -lt 130 ] && colour=$warning
        [ "$y" -lt 90 ] && colour=$danger
        meter="$meter $(box 540 "$((y - 14))" 566 "$y" 3 "$colour") $(box 574 "$((y - 14))" 600 "$y" 3 "$colour")"
        y=$((y - 20))
    done
    echo "$(box 20 40 620 360 14 "$panel")
    $(box 40 60 510 340 8 "$clip_teal") $(wave 50 200 504 100 41 "$scrim")
    fill none stroke '$warning' stroke-width 6 stroke-linecap round
    $(strokes 40,336 130,120 410,120 510,336)
    fill '$knob' stroke '$deep' stroke-width 3 circle 130,120 130,130 circle 410,120 410,130
    fill '$knob' stroke none rectangle 124,60 136,74 rectangle 404,60 416,74 $meter"
}

# The puck on colour_picture's wheel, moved towards orange.
colour_puck() {
    echo "fill none stroke '$border_strong' stroke-width 4 circle 180,200 180,331
    stroke '$deep' stroke-width 3 line 180,200 142,150
    fill '$knob' stroke '$deep' stroke-width 4 circle 142,150 142,166"
}

guide_picture() {
    command -v "$1_picture" >/dev/null || { echo "guide_pictures.sh: no picture of $1" >&2; return 1; }
    jpeg=$2
    if [ "$1" = colour ]; then
        # The wheel: hue around, white in the middle.
        set -- -draw "$(colour_picture)" \( -size 130x720 gradient:white-black -rotate 90 \
            -size 720x130 xc:white gradient:white-gray50 -set colorspace HSL -combine \
            -colorspace sRGB -virtual-pixel transparent +distort Polar 130 \) \
            -geometry +49+69 -compose over -composite -draw "$(colour_puck)"
    else
        set -- -draw "$("$1_picture")"
    fi
    "$CONVERT" -size 640x400 "xc:$background" "$@" -strip -interlace JPEG -quality 85 \
        -sampling-factor 2x2 "$jpeg"
}
