// Feeds random layout strings to the property-dialog builder, each with an
// argument list made to match its control letters (now and then an argument
// of the wrong kind or a null variable), and checks that the template never
// leaves its block and that every valid template reads back whole. The input
// is the layout, a zero byte, then bytes that pick the arguments' values.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "editor/bound_item.h"
#include "editor/dialog_layout.h"
#include "platform/dialog_template.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class ValuesC {
public:
    ValuesC(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t number()
    {
        const uint8_t kind = byte();
        if (kind < 200)
            return kind % 64; // sizes and gaps a dialog would use
        int32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) | byte());
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const char* const kTexts[] = {"", "OK", "%d", "%.2f", "%s", "%n%n", "%5.1lf", "caf\xE9", "a\nb\nc", "%*d"};

// Variables live in deques so that their addresses stay put.
struct VariablesS {
    std::deque<int> ints;
    std::deque<double> doubles;
    std::deque<std::vector<char>> buffers;
    std::deque<std::int64_t> times;
    std::deque<std::uint32_t> colors;
};

class ArgumentsC {
public:
    ArgumentsC(ValuesC& values, VariablesS& variables) : values_(values), variables_(variables) {}

    void text() { push(kTexts[values_.byte() % std::size(kTexts)]); }
    void integer() { push(DialogArgC(values_.number())); }
    void real() { push(DialogArgC(static_cast<double>(values_.number()) / 4.0)); }
    void intVariable() { push(&variables_.ints.emplace_back(values_.number())); }
    void doubleVariable() { push(&variables_.doubles.emplace_back(values_.number() / 8.0)); }
    void buffer()
    {
        std::vector<char>& buffer = variables_.buffers.emplace_back(values_.byte() % 16 + 1, 'x');
        push(buffer.data());
        // The size is the caller's promise: never more than the buffer holds.
        list.emplace_back(static_cast<int>(values_.byte() % (buffer.size() + 1)));
    }
    void timeVariable() { push(&variables_.times.emplace_back(values_.number())); }
    void colorVariable() { push(&variables_.colors.emplace_back(static_cast<uint32_t>(values_.number()))); }

    std::vector<DialogArgC> list;

private:
    // One argument in 32 is replaced by one of another kind.
    void push(const DialogArgC& arg)
    {
        const uint8_t twist = values_.byte();
        if (twist == 0xFF)
            list.emplace_back(static_cast<int*>(nullptr));
        else if (twist >= 0xF8)
            list.emplace_back(static_cast<int>(twist));
        else
            list.push_back(arg);
    }

    ValuesC& values_;
    VariablesS& variables_;
};

void argumentsFor(char letter, ArgumentsC& args)
{
    switch (letter) {
    case 's': args.text(); args.integer(); break;
    case 'b': args.text(); args.integer(); args.integer(); break;
    case 'r':
    case 'h': args.text(); args.integer(); args.intVariable(); break;
    case 'i':
        args.text(); args.integer(); args.integer(); args.integer(); args.intVariable(); args.text();
        args.integer(); args.integer();
        break;
    case 'd':
        args.text(); args.integer(); args.integer(); args.integer(); args.doubleVariable(); args.text();
        args.real(); args.real();
        break;
    case 'e': args.text(); args.integer(); args.integer(); args.integer(); args.buffer(); break;
    case 'c': args.text(); args.integer(); args.integer(); args.text(); args.intVariable(); break;
    case 't':
        args.text(); args.integer(); args.text(); args.integer(); args.integer(); args.timeVariable();
        break;
    case 'x': args.integer(); args.integer(); args.colorVariable(); break;
    case 'a': args.integer(); args.integer(); break;
    case 'g':
    case 'v': args.integer(); break;
    case '[': args.text(); break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* separator = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t layoutLength = separator ? static_cast<size_t>(separator - data) : size;
    const std::string layout(reinterpret_cast<const char*>(data), layoutLength);
    ValuesC values(separator ? separator + 1 : data + size, separator ? size - layoutLength - 1 : 0);

    VariablesS variables;
    ArgumentsC args(values, variables);
    for (char c : layout)
        argumentsFor(c, args);

    DialogLayoutS built;
    buildDialogLayout("Fuzz", values.number(), values.number(), layout.c_str(), args.list, built);
    check(built.templ.block().size() == DialogTemplateWriterC::BLOCK_SIZE);
    check(built.templ.size() <= DialogTemplateWriterC::BLOCK_SIZE);
    if (!built.valid)
        return 0;

    DialogTemplateS parsed;
    check(parseDialogTemplate(built.templ.data(), built.templ.size(), parsed));
    check(static_cast<int>(parsed.items.size()) == built.itemCount);
    for (const BoundItemS& item : built.items) {
        clampVariable(item);
        (void)formatVariable(item);
        (void)toolTipText(item);
        (void)splitChoices(item.kind == BoundKindE::List ? item.format : nullptr);
        (void)bufferText(item);
    }
    return 0;
}
