#pragma once

#include <cstddef>
#include <cstdint>

// One argument of a property dialog's layout: a text, a number, or the
// address of a variable the dialog edits. The layout says which it wants at
// each place; an argument of another kind makes the layout invalid instead
// of being read as something it is not.
class DialogArgC {
public:
    enum class KindE { Text, Integer, Real, IntVariable, DoubleVariable, TextBuffer, TimeVariable, ColorVariable };

    DialogArgC(const char* text) : kind_(KindE::Text), text_(text) {}
    DialogArgC(std::nullptr_t) : kind_(KindE::Text) {}
    DialogArgC(int value) : kind_(KindE::Integer), integer_(value) {}
    DialogArgC(unsigned value) : kind_(KindE::Integer), integer_(value) {}
    DialogArgC(long value) : kind_(KindE::Integer), integer_(value) {}
    DialogArgC(double value) : kind_(KindE::Real), real_(value) {}
    DialogArgC(int* variable) : kind_(KindE::IntVariable), pointer_(variable) {}
    DialogArgC(double* variable) : kind_(KindE::DoubleVariable), pointer_(variable) {}
    // A text buffer the dialog writes into (`e`); also accepted as a text.
    DialogArgC(char* buffer) : kind_(KindE::TextBuffer), text_(buffer), pointer_(buffer) {}
    // Seconds since 1970 (`t`).
    DialogArgC(std::int64_t* variable) : kind_(KindE::TimeVariable), pointer_(variable) {}
    // A colour 0x00BBGGRR (`x`).
    DialogArgC(std::uint32_t* variable) : kind_(KindE::ColorVariable), pointer_(variable) {}

    KindE kind() const { return kind_; }
    const char* text() const { return text_ ? text_ : ""; }
    std::int64_t integer() const { return integer_; }
    double real() const { return kind_ == KindE::Integer ? static_cast<double>(integer_) : real_; }
    void* pointer() const { return pointer_; }

private:
    KindE kind_;
    const char* text_ = nullptr;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    void* pointer_ = nullptr;
};
