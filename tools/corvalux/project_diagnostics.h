#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where a value sits in a project file, as a JSON pointer
// ("/layers/2/effects/0/gizmos/Transform/Position/keys/3/time"). Keys are
// escaped as JSON pointers escape them ("~0" for '~', "~1" for '/').
class JsonPathC {
public:
    JsonPathC() = default;

    JsonPathC operator/(std::string_view key) const;
    JsonPathC operator/(size_t index) const;

    // "/" for the whole document.
    std::string text() const { return text_.empty() ? "/" : text_; }

private:
    std::string text_;
};

struct ProjectErrorS {
    std::string path; // empty for problems of the text as a whole
    std::string message;
};

// Collects what is wrong with a project, so that one run reports every
// problem it can find instead of stopping at the first.
class ProjectDiagnosticsC {
public:
    void error(const JsonPathC& path, std::string message);
    // A problem of the text as a whole (a syntax error), with no path.
    void error(std::string message);
    // Something the document will lack that does not stop the build (a
    // picture a scene file names and nobody has).
    void warning(const JsonPathC& path, std::string message);
    bool ok() const { return errors_.empty(); }
    const std::vector<ProjectErrorS>& errors() const { return errors_; }
    const std::vector<ProjectErrorS>& warnings() const { return warnings_; }

private:
    std::vector<ProjectErrorS> errors_;
    std::vector<ProjectErrorS> warnings_;
};
