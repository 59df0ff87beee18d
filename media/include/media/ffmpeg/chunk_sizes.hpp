#pragma once
// Files whose chunks or tags declare more than the file holds, checked before FFmpeg reads them:
// its readers allocate what a tag chunk, a stream's name or data, an AIFF text or an ID3 tag
// declares, bounded only by the declared size of what lies around it, so a file of a few hundred
// bytes could make it take gigabytes.

#include <expected>
#include <string_view>

#include "base/io_error.hpp"
#include "media/media_file.hpp"

namespace media::ffmpeg {

// The detail of the refusal.
inline constexpr std::string_view chunk_past_end = "a chunk runs past the end of the file";

// leading_id3_tags_fit, ape_tag_fits, wave_chunks_fit, aiff_chunks_fit and avi_chunks_fit: what
// the program's FFmpeg readers check before they open a file.
std::expected<bool, base::IoError> chunks_fit(const MediaFile& file);

// For every file: false when an ID3v2 tag at its start (or one of those following it), which
// FFmpeg reads before any demuxer, declares a size running past the end of the file.
std::expected<bool, base::IoError> leading_id3_tags_fit(const MediaFile& file);

// For every file: false when an APE tag at its end, which FFmpeg's ADTS AAC reader (among
// others) reads, holds an item whose value runs past the end of the file: the reader allocates
// what an item declares, up to 2 GB. The tag is read as that reader reads it: a footer
// "APETAGEX" of version 2000 or less in the last 32 bytes, declaring a tag of at most 16 MiB
// beyond the footer that fits in the file and at most 65,536 items, not marked as a header; the
// items from the tag's start, each a size, flags and a key ending in a zero (at most 1,023
// printable ASCII characters), up to the first item the reader stops at. Fails only with a read
// error.
std::expected<bool, base::IoError> ape_tag_fits(const MediaFile& file);

// For a "RIFF", "RIFX", "RF64" or "BW64" file of form "WAVE": false when a chunk that FFmpeg's WAV
// reader reaches declares a size running past the end of the file, or an ID3v2 tag that an "ID3 "
// or "id3 " chunk starts (and those following it) does. The walk starts at offset 12 and goes on
// after each chunk (sizes little-endian, big-endian in "RIFX"; a pad byte after an odd size, none
// after "RF64"'s and "BW64"'s leading "ds64"); it ends at a header that does not fit, at a chunk
// ending at the end of the file, and at a "data" chunk whose size is unknown (0 or 0xFFFFFFFF, or
// in "RF64" and "BW64" files the one "ds64" gives) or reaches the end of the file, since the sound
// of a cut recording may. Every other file: true. Fails only with a read error.
std::expected<bool, base::IoError> wave_chunks_fit(const MediaFile& file);

// For a "FORM" file of form "AIFF" or "AIFC": false when a chunk within the form's declared size
// declares a size running past the end of the file ("SSND" excepted, since the sound of a cut
// recording may), or an ID3v2 tag that an "ID3 " chunk starts does (sizes big-endian, a pad byte
// after an odd size). Every other file: true. Fails only with a read error.
std::expected<bool, base::IoError> aiff_chunks_fit(const MediaFile& file);

// For a "RIFF" file of form "AVI ", "AVIX", "AVI\x19" or "AMV ": false when a chunk that FFmpeg's
// AVI reader takes a size from runs past the end of the file: an "INFO" list, a stream's "strn",
// "strd" or "strf", or a "vedt". The walk follows that reader's way through the header, into every
// list but "movi" and past each chunk as far as the reader moves (the "INFO" tags and the Nikon
// "ncdt" list read as it reads them), up to "movi", or to a chunk it takes for the start of the
// sound and pictures (another of more than 1,000,000 bytes); then, from the end of "movi", the
// chunks after it. A stream header or format that the reader would leave somewhere else than
// where the walk can follow (shorter than it reads, or of an odd size it does not pad) is refused
// too. Every other file: true. Fails only with a read error.
std::expected<bool, base::IoError> avi_chunks_fit(const MediaFile& file);

}  // namespace media::ffmpeg
