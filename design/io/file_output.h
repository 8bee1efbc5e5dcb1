// Writing a file whole or not at all: the bytes go to a new temporary file in
// the target's folder, every write is checked, the file is flushed to the
// disk and closed, and only then renamed over the target. A reader sees the
// old file or the new one, never a mix or a cut one, whatever happens
// meanwhile (a full or read-only file system, a crash, a power cut).
//
// On any failure the temporary file is removed and the target is left as it
// was. The failure comes back as a value holding the system's error number
// and one line for the user, made of the path as given and the system's text:
//
//   WriteFileWhole("/full/plot.svg", svg)
//     -> {ENOSPC, "cannot write '/full/plot.svg': No space left on device"}
//   WriteFileWhole("/missing/plot.svg", svg)
//     -> {ENOENT, "cannot write '/missing/plot.svg': No such file or directory"}
//   WriteFileWhole("/tmp", svg)  -> {EISDIR, "cannot write '/tmp': Is a directory"}
//
// A target that exists keeps its permission bits; a new one gets 0666 less
// the umask, as any new file. A symbolic link stays a link: the file it
// points to is replaced. The temporary file is named ".<name>.<random>" in
// the same folder, since only a rename within one file system is atomic; so
// a folder that takes no new files fails (EACCES, EROFS) even where the
// target itself could be overwritten in place, which could leave it cut.
//
// On Windows the path is UTF-8, "\\" and "/" both separate, and the calls are
// Windows' own (file_output_windows.cpp): a replaced file keeps its hidden,
// system and archive attributes, a read-only one is not replaced (EACCES),
// and the error numbers and texts are the C library's, as here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "design/model/design_error.h"

namespace quembrel::design {

// None, or a DesignError of kind kFile: "cannot write '<path>': <the system's
// text>", with the errno of the step that failed.
std::optional<DesignError> WriteFileWhole(const std::string& path, std::string_view bytes);

}  // namespace quembrel::design
