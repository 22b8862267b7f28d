#pragma once
#include <cstddef>
#include <string>

namespace fy {

/// Reads the whole of the regular file at `path` when it holds at most `maxBytes`: its kind
/// and size are checked before a byte is read, so a FIFO, a device or a huge (even sparse)
/// file is refused at once. Empty on success; else a phrase that fits after the path
/// ("cannot be read: No such file or directory", "is not a regular file", "is 3221225472
/// bytes; <what> is at most 1048576", `what` naming the kind: "a balance file"). `*missing`
/// (when given) tells that no file is there (nor the folder it would be in).
std::string ReadBoundedFile(const std::string& path, size_t maxBytes, const char* what, std::string* text,
                            bool* missing = nullptr);

}  // namespace fy
