// Pictures and clips told apart: an input by what it holds, a result by its name.
#pragma once

#include <string>

namespace fxhost {

// True for a regular file (or a link to one). False, with *error naming the path and what it is,
// for anything else: a missing file, a directory, a FIFO, a device or a socket. An input is read
// more than once (its kind, then its contents; ffmpeg opens a clip for its probe, its picture and
// its sound), which only a file allows; a FIFO or a device would hang or never end.
bool CheckInputFile(const std::string& path, std::string* error);

// True when the file starts with the PNG signature, whatever its name.
bool IsPngFile(const std::string& path);

// True when the name ends in ".png", in any case.
bool HasPngName(const std::string& path);

// True when ffmpeg reads and writes a file of this name as one picture (".jpg", ".tif", ".exr"
// ..., and ".png"), in any case: its image sequence format, which takes a '%' in the name as a
// pattern of many files unless told otherwise.
bool HasPictureName(const std::string& path);

// What a --out name asks for: a PNG, which fxhost writes; another picture, which ffmpeg writes;
// or a clip.
enum class OutputKind { kPng, kPicture, kClip };
OutputKind OutputKindOf(const std::string& path);

// What ffmpeg writes as several files under a name of this extension ("an HLS playlist" for
// .m3u8), which no render writes whole; empty for any other name.
std::string SeveralFilesKind(const std::string& path);

// False, with *error naming the option and `what` ("a sheet"), when the name of --out does not
// end in ".png": what is written is a PNG, and a name must say so.
bool CheckPngName(const std::string& path, const std::string& what, std::string* error);

// The name's extension with its dot, ".mp4"; empty when it has none.
std::string NameExtension(const std::string& path);
// The same in lower case, ".mp4" for "CLIP.MP4".
std::string LowerExtension(const std::string& path);

}  // namespace fxhost
