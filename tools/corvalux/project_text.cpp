/*
 * Turns a project file's text into a JSON object in two passes over the same text, both with
 * comments allowed. The first pass streams the text through DuplicateKeyFinderC, which reports
 * syntax errors and keys repeated within one object, each at its path. The text is parsed a second
 * time into `project` only when that first pass reports nothing. A root that is not an object is
 * then refused.
 */
#include "tools/corvalux/project_text.h"

#include <set>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// Walks the text once before it is turned into values, keeping the path of
// the current value, to find keys that an object holds twice.
class DuplicateKeyFinderC {
public:
    explicit DuplicateKeyFinderC(ProjectDiagnosticsC& diagnostics) : diagnostics_(diagnostics) {}

    bool null() { return valueDone(); }
    bool boolean(bool) { return valueDone(); }
    bool number_integer(Json::number_integer_t) { return valueDone(); }
    bool number_unsigned(Json::number_unsigned_t) { return valueDone(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return valueDone(); }
    bool string(Json::string_t&) { return valueDone(); }
    bool binary(Json::binary_t&) { return valueDone(); }

    bool start_object(std::size_t)
    {
        // Each object or array pushes a frame and its end pops it, so the stack follows the
        // nesting of the value being read.
        frames_.push_back({false, 0, {}, {}});
        return true;
    }
    bool key(Json::string_t& key)
    {
        FrameS& frame = frames_.back();
        if (!frame.keys.insert(key).second)
            diagnostics_.error(pathOfFrames() / key, "the key '" + key + "' is given twice in this object");
        frame.key = key;
        return true;
    }
    bool end_object()
    {
        frames_.pop_back();
        return valueDone();
    }
    bool start_array(std::size_t)
    {
        frames_.push_back({true, 0, {}, {}});
        return true;
    }
    bool end_array()
    {
        frames_.pop_back();
        return valueDone();
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem)
    {
        // The library's text reads "[json.exception.parse_error.101] parse
        // error at line 3, column 7: ..."; the bracketed code means nothing
        // to the author of a project.
        std::string text = problem.what();
        if (const size_t end = text.find("] "); text.starts_with("[json.exception") && end != std::string::npos)
            text.erase(0, end + 2);
        diagnostics_.error(text);
        return false;
    }

private:
    struct FrameS {
        bool array;
        size_t index;
        std::set<std::string> keys;
        std::string key;
    };

    bool valueDone()
    {
        // Only arrays count their elements. A finished value moves the enclosing array's index on,
        // and so does a nested object or array once it ends.
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().index;
        return true;
    }

    // The path of the object whose key is being read.
    JsonPathC pathOfFrames() const
    {
        JsonPathC path;
        // The innermost frame is the object whose key is being read, so it is left out and the
        // caller appends the key. For {"a": [{"x": 1, "x": 2}]} the frames give "a" then index 0,
        // so the second "x" is reported at a / 0 / x.
        for (size_t i = 0; i + 1 < frames_.size(); ++i)
            path = frames_[i].array ? path / frames_[i].index : path / frames_[i].key;
        return path;
    }

    ProjectDiagnosticsC& diagnostics_;
    std::vector<FrameS> frames_;
};

} // namespace

bool parseProjectText(const std::string& text, Json& project, ProjectDiagnosticsC& diagnostics)
{
    DuplicateKeyFinderC finder(diagnostics);
    const bool parsed = Json::sax_parse(text, &finder, Json::input_format_t::json, true, true);
    // Duplicate keys leave the text parseable, so the diagnostics are checked too before the value
    // is built.
    if (!parsed || !diagnostics.ok())
        return false;
    // With exceptions off, a failed parse yields a discarded value instead of throwing.
    project = Json::parse(text, nullptr, false, true);
    if (project.is_discarded()) {
        diagnostics.error("the text is not JSON");
        return false;
    }
    // Text such as "[]" or "3" is valid JSON but is refused here at the root path.
    if (!project.is_object()) {
        diagnostics.error(JsonPathC(), "a project is a JSON object");
        return false;
    }
    return true;
}
