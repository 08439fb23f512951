/*
 * Gives the parser tests a fake import host, a capture of debug output and helpers to parse a
 * snippet and pick out a mesh. FakeImportHostC hands out file handles registered with add and logs
 * each request with its class arguments in three parallel vectors. DebugCaptureC routes the debug
 * hook into its text for as long as it lives. parseSnippet turns line ends into CR LF before
 * passing the text to AsxParserC::parseText.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asx/parser/parser.h"
#include "composition/file_handle.h"
#include "composition/importable.h"
#include "platform/debug_output.h"

// Answers file requests from a table of names; remembers every request.
class FakeImportHostC : public ImportHostI {
public:
    FileHandleC* add(const std::string& name)
    {
        // operator[] inserts an empty pointer for a new name, so a second add of the same name
        // returns the handle made the first time instead of replacing it.
        auto& handle = handles_[name];
        if (!handle)
            handle = std::make_unique<FileHandleC>();
        return handle.get();
    }
    FileHandleC* requestFile(const char* name, SuperClassIdC superClass, ClassIdC classFilter) override
    {
        // The three vectors grow together, one entry per call, even for names that are not in the
        // table, so index i of each describes the same request.
        requests.push_back(name);
        superClasses.push_back(superClass.value());
        classFilters.push_back(classFilter);
        const auto found = handles_.find(name);
        return found == handles_.end() ? nullptr : found->second.get();
    }

    std::vector<std::string> requests;
    std::vector<uint32_t> superClasses;
    std::vector<ClassIdC> classFilters;

private:
    std::map<std::string, std::unique_ptr<FileHandleC>> handles_;
};

// Collects the debug output while it lives.
class DebugCaptureC {
public:
    DebugCaptureC()
    {
        // The captureless lambda converts to a plain function pointer, and this is passed as its
        // user pointer, which is why copying is deleted below: a copy would leave the hook writing
        // into the original.
        setDebugOutputHook([](const char* line, void* self) { static_cast<DebugCaptureC*>(self)->text += line; },
                           this);
    }
    // Clears the hook so that no line reaches a destroyed object.
    ~DebugCaptureC() { setDebugOutputHook(nullptr, nullptr); }
    DebugCaptureC(const DebugCaptureC&) = delete;
    DebugCaptureC& operator=(const DebugCaptureC&) = delete;

    std::string text;
};

inline std::string_view textOf(const std::string& text)
{
    return text;
}

// Parses a snippet given with "\n" line ends, as a CR LF file would hold it.
inline std::unique_ptr<AsxParserC> parseSnippet(const std::string& text, ImportHostI* host = nullptr)
{
    std::string crlf;
    for (char c : text) {
        // Example: "a\nb" becomes "a\r\nb"; a lone "\r" in the input is copied unchanged.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    auto parser = std::make_unique<AsxParserC>();
    parser->parseText(textOf(crlf), host);
    return parser;
}

inline AsxMeshC* meshAt(const AsxParserC& parser, size_t index)
{
    // Returns nullptr both for an index past the end and for a node that is not a mesh.
    if (index >= parser.nodes().size() || parser.nodes()[index]->getTypeCode() != ASX_TYPE_MESH)
        return nullptr;
    return static_cast<AsxMeshC*>(parser.nodes()[index].get());
}
