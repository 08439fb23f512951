/*
 * Implements the text parameter: a string value with no controller, range or increment. It is
 * copied only between text parameters and stored in one chunk of fixed id and version. Every path
 * that sets the value stores a null text as an empty string.
 */
#include <cstring>
#include <new>

#include "composition/text_parameter.h"
#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"

namespace {

constexpr uint32_t CHUNK_TEXT_VALUE = 0x7000;
constexpr uint32_t TEXT_CHUNK_VERSION = 1;

} // namespace

TextParameterC* TextParameterC::createParam(GizmoBaseC* parent, const char* name, const char* text, int32_t id,
                                            int32_t style)
{
    // Answers null instead of throwing when allocation fails.
    return new (std::nothrow) TextParameterC(parent, name, text, id, style, nullptr);
}

TextParameterC::TextParameterC(GizmoBaseC* parent, const char* name, const char* text, int32_t id, int32_t style,
                               EditableObjectC* restoreSource)
    : ParameterC(parent, name, id, style, false, CONTROLLER_NONE, restoreSource),
      value_(text ? text : "")
{
}

// Both create and createLinked make a parentless, unnamed instance with empty text; createLinked
// passes the restore source on to the base.
TextParameterC* TextParameterC::create()
{
    return createParam(nullptr, "", "", 0, 0);
}

TextParameterC* TextParameterC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) TextParameterC(nullptr, "", "", 0, 0, source);
}

void TextParameterC::copy(EditableObjectC* source)
{
    auto* param = sameClassSource<TextParameterC>(this, source);
    if (!param)
        return;
    ParameterC::copy(param);
    value_ = param->value_;
}

void TextParameterC::restore(EditableObjectC* source)
{
    auto* param = sameClassSource<TextParameterC>(this, source);
    if (!param)
        return;
    ParameterC::restore(param);
    value_ = param->value_;
}

int TextParameterC::setValue(int32_t time, const char* text)
{
    value_ = text ? text : "";
    return notifyChanged(time);
}

const char* TextParameterC::getValue(int32_t time, char* buffer, size_t size) const
{
    // strncpy also fills the rest of the buffer with zeros when the text is shorter than size.
    if (buffer)
        std::strncpy(buffer, value_.c_str(), size);
    // The pointer comes from value_'s c_str, so a later assignment may invalidate it.
    return value_.c_str();
}

int TextParameterC::saveValue(ChunkWriterC& writer) const
{
    writer.beginChunk(CHUNK_TEXT_VALUE, TEXT_CHUNK_VERSION);
    // The writer is given MAX_TEXT_VALUE_LENGTH as the limit for this string.
    writer.writeString(value_, MAX_TEXT_VALUE_LENGTH);
    writer.endChunk();
    return writer.status();
}

int TextParameterC::loadValueChunk(ChunkReaderC& reader)
{
    // A chunk of another id or version is ignored with CHUNK_OK.
    if (reader.chunkId() != CHUNK_TEXT_VALUE || reader.chunkVersion() != TEXT_CHUNK_VERSION)
        return CHUNK_OK;
    std::string text;
    // On a read error the current value stays as it was.
    if (int rc = reader.readString(text); rc != CHUNK_OK)
        return rc;
    // A document from another writer may hold a longer text; keep to the
    // limit every text value obeys.
    if (text.size() > MAX_TEXT_VALUE_LENGTH)
        text.resize(MAX_TEXT_VALUE_LENGTH);
    value_ = std::move(text);
    return CHUNK_OK;
}
