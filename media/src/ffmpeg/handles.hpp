#pragma once
// The owning FFmpeg handles under the name the sources of this folder use.

#include "media/ffmpeg/handles.hpp"
