#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/corvalux/project_diagnostics.h"

// Parses the text of a project file. Comments (// and /* */) are allowed,
// so that a project can explain itself. A syntax error is reported with its
// line and column, and a key given twice in one object is an error too: the
// parser would otherwise keep one of the two silently. Answers false (with
// the problems in `diagnostics`) when the text is not a usable project.
bool parseProjectText(const std::string& text, nlohmann::ordered_json& project, ProjectDiagnosticsC& diagnostics);
