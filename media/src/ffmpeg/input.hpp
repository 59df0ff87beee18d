#pragma once
// The FFmpeg input layer under the name the sources of this folder use.

#include "media/ffmpeg/input.hpp"
