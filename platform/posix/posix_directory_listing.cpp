/*
 * Collects the names in a directory that end in a suffix, skipping . and ..; false only if the
 * directory cannot be opened.
 */
#include "platform/directory_listing.h"

#include <dirent.h>

bool listDirectory(const std::string& directory, const std::string& suffix, std::vector<std::string>& names)
{
    names.clear();
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return false;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // With suffix ".png", "a.png" passes but ".png" alone does not.
        if (name == "." || name == ".." || name.size() <= suffix.size())
            continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    closedir(listing);
    return true;
}
