/*
 * Builds JSON-pointer paths one step at a time and gathers errors and warnings together with the
 * path text they concern, so one run can report every problem.
 */
#include "tools/corvalux/project_diagnostics.h"

JsonPathC JsonPathC::operator/(std::string_view key) const
{
    JsonPathC child = *this;
    child.text_ += '/';
    for (char c : key) {
        // Each character is escaped on its own, so a key "a/b" becomes "/a~1b" and never reads as
        // two steps.
        if (c == '~')
            child.text_ += "~0";
        else if (c == '/')
            child.text_ += "~1";
        else
            child.text_ += c;
    }
    return child;
}

JsonPathC JsonPathC::operator/(size_t index) const
{
    JsonPathC child = *this;
    child.text_ += '/';
    child.text_ += std::to_string(index);
    return child;
}

void ProjectDiagnosticsC::error(const JsonPathC& path, std::string message)
{
    errors_.push_back({path.text(), std::move(message)});
}

void ProjectDiagnosticsC::error(std::string message)
{
    errors_.push_back({std::string(), std::move(message)});
}

void ProjectDiagnosticsC::warning(const JsonPathC& path, std::string message)
{
    warnings_.push_back({path.text(), std::move(message)});
}
