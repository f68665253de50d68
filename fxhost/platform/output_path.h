// Where a result goes, looked at before anything is rendered: a symbolic link stays a link and
// its target gets the result, and a path that cannot take a file is refused at once, not after
// the render.
#pragma once

#include <string>

namespace fxhost {

// The file that writing `path` replaces: the last target of a chain of symbolic links (a link to
// nowhere names the file to make), or the path itself.
std::string ReplacedPath(const std::string& path);

// False, with *error naming the path and what is wrong, when no file can be written there: it is
// a directory, its folder does not exist, is no folder or cannot be written, or its name is
// longer than a file name may be. The folder is tried by making and removing an empty file under
// the temporary name the result is written under.
bool CheckWritablePath(const std::string& path, std::string* error);

}  // namespace fxhost
