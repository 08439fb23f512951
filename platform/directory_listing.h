#pragma once

#include <string>
#include <vector>

// The names (without directory) of the entries of `directory` whose names end
// in `suffix`, in the order the file system enumerates them. The working
// directory is neither used nor changed. False when the directory cannot be
// read.
bool listDirectory(const std::string& directory, const std::string& suffix, std::vector<std::string>& names);
